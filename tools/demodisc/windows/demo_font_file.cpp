// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_font_file.h"

#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_process.h"

namespace {

// Windows has no DejaVu of its own: the package puts Debian's file beside the program.
constexpr const char* font_name = "DejaVuSans-Bold.ttf";

} // namespace

bool demo_find_font_file(std::string& path, std::string& error)
{
    std::string program = tb_own_executable_path();
    std::size_t slash = program.find_last_of("\\/");
    if (slash == std::string::npos) {
        error = "the program's own folder is unknown, so " + std::string(font_name) + " beside it is too";
        return false;
    }
    std::string candidate = program.substr(0, slash + 1) + font_name;
    if (!tb_regular_file(candidate, tb_regular_file::mode::read).is_valid()) {
        error = candidate + " is missing (DejaVu Sans Bold, from Debian's fonts-dejavu-core)";
        return false;
    }
    path = candidate;
    return true;
}
