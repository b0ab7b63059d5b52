#pragma once
// Where the tests find the source tree, the build tree, the shared corpora and the programs.
#include <string>

namespace test_paths {
std::string source_dir();
std::string binary_dir();
std::string shared_dir();
} // namespace test_paths
