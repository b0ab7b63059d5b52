// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting other programs: with or without waiting for their exit code. Programs are run from
// an argument array (posix_spawn; on Windows CreateProcess with a command line quoted so the
// program's C runtime reads back the same arguments), never through a shell, so no argument can
// change what runs. Names are written as the disc writes them ("directx\directx7\dxprep.exe"): backslashes
// become slashes, and a name ending in ".exe" is tried as written and then without the suffix.
#include <string>
#include <vector>

// The executable file a program name stands for, relative to working_dir (empty: the current
// directory) unless it is absolute; empty when no candidate exists as an executable file.
// The search path is never consulted, so a missing program on the disc stays missing.
std::string tb_find_program(const std::string& name, const std::string& working_dir = {});

// Whether the executable file path can run on this system: it is no Windows program (those begin
// with "MZ"); on Windows, it is one, so batch files and scripts are never started as programs.
bool tb_runs_here(const std::string& path);

// The executable file of a bare command name ("xdg-open") along $PATH; a name with a slash is
// checked as it stands. On Windows %PATH% is split on ";" and the name is tried as written and
// with ".exe". Empty when there is none.
std::string tb_find_program_in_path(const std::string& name);

// The absolute path of this process's own executable file; empty when it cannot be read.
std::string tb_own_executable_path();

// Where one program of the system finds another: beside its own executable, then along $PATH
// (under the name without ".exe"), then relative to the current directory, as on the disc. In
// the directories the name is tried as written and then without ".exe". Beside and along $PATH
// the installed name ("brimdisc-launcher" for "launcher.exe"; on Windows "brimdisc-launcher.exe")
// is tried first. The absolute path
// of the file, or empty when none exists.
std::string tb_find_companion_program(const std::string& name);

// Starts the program found by tb_find_program with the given arguments (args[0] is the name the
// program sees as its own) in working_dir (empty: ours), and does not wait. False when it
// cannot be started.
bool tb_start_process(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir = {});

// Like tb_start_process, then waits for the end. exit_code gets the exit status (0 to 255; a
// program ended by signal N gives 128 + N; on Windows the whole exit code). False, with
// exit_code untouched, when the program cannot be started.
bool tb_run_process(const std::string& program, const std::vector<std::string>& args, int& exit_code,
                    const std::string& working_dir = {});

// Changes the current directory; backslashes count as separators. False when that fails.
bool tb_set_current_directory(const std::string& path);
