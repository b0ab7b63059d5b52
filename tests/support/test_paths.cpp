// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_paths.h"

namespace test_paths {
// Hands out the folders named by the BRIMDISC_ macros, and joins a program's path from the binary
// folder, the relative name and the executable suffix.
std::string source_dir()
{
    return BRIMDISC_SOURCE_DIR;
}
std::string binary_dir()
{
    return BRIMDISC_BINARY_DIR;
}
std::string data_dir()
{
    return BRIMDISC_TEST_DATA_DIR;
}
std::string program(const std::string& relative)
{
    return binary_dir() + "/" + relative + BRIMDISC_EXECUTABLE_SUFFIX;
}
} // namespace test_paths
