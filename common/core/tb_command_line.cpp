// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_command_line.h"

#include <cstdio>
#include <vector>

#ifndef BRIMDISC_VERSION
#error "BRIMDISC_VERSION comes from the project's version"
#endif

namespace {

bool is_option(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

bool refuse(const tb_program_usage& usage, const std::string& text, int& exit_code)
{
    exit_code = tb_usage_error(usage.name, text);
    return false;
}

} // namespace

bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, std::string& operand, int& exit_code)
{
    bool help = false, version = false;
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h")
            help = true;
        else if (word == "--version")
            version = true;
        else if (is_option(word))
            return refuse(usage, "unknown option " + word, exit_code);
        else if (!usage.operand || !plain.empty())
            return refuse(usage, "unexpected argument " + word, exit_code);
        else
            plain.push_back(word);
    }
    if (help || version) {
        if (help)
            tb_print_help(usage);
        else
            tb_print_version(usage.name);
        exit_code = 0;
        return false;
    }
    if (usage.operand && plain.empty())
        return refuse(usage, std::string("missing ") + usage.operand, exit_code);
    if (!plain.empty())
        operand = plain[0];
    return true;
}

bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, int& exit_code)
{
    std::string unused;
    return tb_read_command_line(argc, argv, usage, unused, exit_code);
}

const char* tb_version()
{
    return BRIMDISC_VERSION;
}

void tb_print_version(const char* name)
{
    std::printf("%s %s\nLicense GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n", name, tb_version());
}

void tb_print_help(const tb_program_usage& usage)
{
    std::printf("usage: %s %s\n\n%s\noptions:\n"
                "  -h, --help  print this help and exit\n"
                "  --version   print the name and version and exit\n",
                usage.name, usage.synopsis, usage.description);
}

int tb_usage_error(const char* name, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, text.c_str(), name);
    return tb_usage_exit_code;
}
