// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_process.h"

#include "tests/support/temp_dir.h"

// Runs a command with its standard output sent to a file in a temporary directory and reads that
// file back. Output written before a timeout is still returned, beside an exit code of -1.
int run_and_capture(const std::vector<std::string>& args, const child_options& options, std::string& output,
                    int timeout_ms)
{
    temp_dir capture;
    child_options with_output = options;
    with_output.output_file = capture.file("output");
    // Left empty, this would mix standard error into the captured output.
    if (with_output.error_file.empty())
        with_output.error_file = null_device();
    int exit_code = -1;
    {
        // The inner scope destroys the child, and so ends a program that timed out, before its
        // output is read.
        child_process child(args[0], args, with_output);
        if (!child.started() || !child.wait(timeout_ms, exit_code))
            exit_code = -1;
    }
    output = capture.read("output");
    return exit_code;
}
