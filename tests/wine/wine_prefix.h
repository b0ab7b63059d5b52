// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows build under test and a Wine prefix of one test's own to run its programs in.
//
// BRIMDISC_WINDOWS_BUILD names the Windows build tree (its programs at <tree>/<name>/<name>.exe);
// unset, the tests under Wine skip. The DLLs are found beside the programs or through WINEPATH:
// the library prefix the tree was configured with (its CMakeCache.txt's CMAKE_PREFIX_PATH) and
// the cross toolchain's run-time folders.
#include "tests/support/child_process.h"

#include <optional>
#include <string>
#include <vector>

namespace windows_build {
// The tree's absolute path; empty when BRIMDISC_WINDOWS_BUILD is unset.
std::string tree();
// <tree>/<name>/<name>.exe, the Linux path of a program of the build.
std::string program(const std::string& name);
// Folders where the programs' DLLs are, for WINEPATH (Linux paths, which Wine takes as Z:).
std::vector<std::string> dll_folders();
} // namespace windows_build

// The path as a Windows program under Wine names it: Z: is the Linux root.
std::string windows_path(const std::string& linux_path);

class wine_prefix {
public:
    // A copy of the prefix that wineboot makes once (it takes seconds), in a directory of its
    // own, removed with it.
    wine_prefix();
    // Ends the prefix's wineserver and with it every program still running there.
    ~wine_prefix();
    wine_prefix(const wine_prefix&) = delete;
    wine_prefix& operator=(const wine_prefix&) = delete;

    bool is_valid() const { return valid_; }
    const std::string& path() const { return path_; }
    // The environment of every program run in the prefix: "NAME=value" entries.
    const std::vector<std::string>& env() const { return env_; }
    // The command line that runs a Windows program (or a Wine tool) in the prefix. The Windows
    // programs, too, take a store file named by BRIMDISC_REGISTRY in the registry's place (the
    // Linux tests' helpers set it): it is taken away, so that they read the registry itself.
    static std::vector<std::string> command(const std::string& program, const std::vector<std::string>& args = {});
    // Runs a Windows program (or a Wine tool such as "reg") in the prefix to its end; its exit code,
    // -1 when it did not end in time.
    int run(const std::vector<std::string>& args, std::string& output, int timeout_ms = 30000) const;

    // Sets a value of the product's key, HKEY_LOCAL_MACHINE "Software\Keltavar\Brimdisc", in the
    // 32-bit view, as the disc's installer does, with Wine's own reg tool.
    bool set_value(const std::string& name, const std::string& value) const;
    // A value as the programs read it, through Wine's reg tool: the user's key
    // (HKEY_CURRENT_USER, where they write), else the machine's in its 32-bit view.
    std::optional<std::string> value(const std::string& name) const;
    // The Linux path of a C: path of the prefix (as Windows programs print them); Z: paths are
    // Linux paths already.
    std::string linux_path(const std::string& windows) const;
    // The user's pictures folder in the prefix (a folder of the prefix, not of the machine).
    std::string pictures() const;

private:
    std::string path_;
    std::vector<std::string> env_;
    bool valid_ = false;
};
