// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run by a test: its own environment changes, working directory and output file,
// waited for with a bound, and killed when the test leaves it running.
#include <string>
#include <sys/types.h>
#include <vector>

struct child_options {
    std::vector<std::string> set_env;   // "NAME=value", replacing any inherited value
    std::vector<std::string> unset_env; // names removed from the inherited environment
    std::string working_dir;            // empty: the test's
    std::string output_file;            // standard output appended here; empty: inherited
    std::string error_file;             // standard error; empty: with standard output
};

class child_process {
public:
    // args[0] is the name the program sees; a program without a slash is looked up in PATH (on
    // Windows also without its ".exe").
    child_process(const std::string& program, const std::vector<std::string>& args, const child_options& options = {});
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // True once the program ended within timeout_ms, with its exit code (128 + N after signal N).
    bool wait(int timeout_ms, int& exit_code);
    bool running();
    // Sends the program a signal; false when it is not running. Windows has no signals: there the
    // program is ended at once, with 128 + number as its exit code.
    bool signal(int number);

private:
    pid_t pid_ = -1;
    void* handle_ = nullptr; // the process's handle, where the system has one (Windows)
    bool reaped_ = false;
    int status_ = 0;
};

// Runs a command to its end (at most timeout_ms) and gives its standard output; -1 as the exit
// code when it did not end in time.
int run_and_capture(const std::vector<std::string>& args, const child_options& options, std::string& output,
                    int timeout_ms = 10000);

// Where output goes that nobody reads: "/dev/null", or "NUL" on Windows.
const char* null_device();
