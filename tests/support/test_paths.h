// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the tests find the source tree, the build tree, the test data from public suites and the programs.
#include <string>

namespace test_paths {
std::string source_dir();
std::string binary_dir();
std::string data_dir();
// A program of the build: binary_dir() + "/" + relative, with the system's ending for programs
// (".exe" on Windows).
std::string program(const std::string& relative);
} // namespace test_paths
