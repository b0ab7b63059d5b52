#include "test_paths.h"

namespace test_paths {
std::string source_dir()
{
    return BRIMDISC_SOURCE_DIR;
}
std::string binary_dir()
{
    return BRIMDISC_BINARY_DIR;
}
std::string shared_dir()
{
    return BRIMDISC_SHARED_DIR;
}
} // namespace test_paths
