// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/staged_install.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

#ifndef BRIMDISC_CMAKE_COMMAND
#error "BRIMDISC_CMAKE_COMMAND names the cmake that configured the build"
#endif

// Installs the build into a staging folder once and shares the result with the whole test program.
// The static object runs the constructor on the first call, and later calls get the same outcome,
// a failed one included.
const staged_install& staged_install::shared()
{
    static const staged_install install;
    return install;
}

staged_install::staged_install()
{
    // Static, so the installed files outlast the constructor and stay until the program ends.
    static temp_dir stage;
    root_ = stage.file("stage");
    child_options options;
    options.set_env = {"DESTDIR=" + root_};
    options.error_file = stage.file("install-errors");
    int code = run_and_capture({BRIMDISC_CMAKE_COMMAND, "--install", test_paths::binary_dir(), "--prefix", "/usr"},
                               options, output_, 120000);
    // Errors were kept apart from the normal output and are added after it, so a failure message
    // shows both.
    output_ += stage.read("install-errors");
    ok_ = code == 0;
}
