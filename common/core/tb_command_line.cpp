// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_command_line.h"

#include <cstdio>
#include <vector>

#ifndef BRIMDISC_VERSION
#error "BRIMDISC_VERSION comes from the project's version"
#endif

namespace {

// A lone "-" counts as a plain argument. "--" would pass this test too, so the reader compares a
// word with tb_end_of_options first.
bool is_option(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

// Returns false in every case, so the reader can report the error, set the exit code and stop in
// one return statement.
bool refuse(const tb_program_usage& usage, const std::string& text, int& exit_code)
{
    exit_code = tb_usage_error(usage.name, text);
    return false;
}

} // namespace

// Fills greedily: line collects words, across source line breaks too, until the next one would not
// fit. With columns 5, "aa bb\ncc" gives "aa bb\ncc\n": the first two words take exactly 5, and
// "cc" would make it 8.
std::string tb_wrap_help(const std::string& text, size_t columns)
{
    std::string out, line;
    auto flush = [&] {
        if (!line.empty())
            out += line + "\n";
        line.clear();
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end is taken up to the end of the text; start then lies past
        // the end and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string source = text.substr(start, end - start);
        start = end + 1;
        // Blank lines end a paragraph; indented lines (tables, synopses) are kept as written.
        if (source.empty() || source[0] == ' ') {
            flush();
            out += source + "\n";
            continue;
        }
        size_t word_start = 0;
        while (word_start < source.size()) {
            size_t word_end = source.find(' ', word_start);
            if (word_end == std::string::npos)
                word_end = source.size();
            const std::string word = source.substr(word_start, word_end - word_start);
            word_start = word_end + 1;
            // Runs of blanks give empty words, so they shrink to one blank in the output.
            if (word.empty())
                continue;
            // The 1 is the blank between words. An empty line is not flushed, so a word longer
            // than columns is placed whole, not split.
            if (!line.empty() && line.size() + 1 + word.size() > columns)
                flush();
            line += (line.empty() ? "" : " ") + word;
        }
    }
    flush();
    return out;
}

// Words are checked from left to right and the first wrong one ends the reading, so "--help
// --bogus" is refused rather than answered. When the result is true, exit_code is left as the
// caller set it.
bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, std::string& operand, int& exit_code)
{
    // The two answers are only noted in the loop and given after it, once the whole line has
    // proved valid. With both, help wins.
    bool help = false, version = false, options_ended = false;
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!options_ended && word == tb_end_of_options)
            options_ended = true;
        else if (options_ended) {
            // plain never holds more than one word: a second one, or any at all when usage.operand
            // is null, is refused here and in the matching branch below.
            if (!usage.operand || !plain.empty())
                return refuse(usage, "unexpected argument " + word, exit_code);
            plain.push_back(word);
        } else if (word == "--help" || word == "-h")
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
        // They answer alone: "--version extra" is as wrong as in a program that takes no word.
        if (!plain.empty())
            return refuse(usage, "unexpected argument " + plain[0], exit_code);
        if (help)
            tb_print_help(usage);
        else
            tb_print_version(usage.name);
        exit_code = 0;
        return false;
    }
    // Checked after the help and version answers, which need no operand.
    if (usage.operand && plain.empty())
        return refuse(usage, std::string("missing ") + usage.operand, exit_code);
    if (!plain.empty())
        operand = plain[0];
    return true;
}

bool tb_read_command_line(int argc, char** argv, const tb_program_usage& usage, int& exit_code)
{
    // Stays empty: usage.operand must be null for this overload, otherwise the word read would be
    // lost here.
    std::string unused;
    return tb_read_command_line(argc, argv, usage, unused, exit_code);
}

const char* tb_bug_report_line()
{
    return "Report bugs to: https://github.com/brimdisc/brimdisc/issues";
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
    std::printf("Usage: %s %s\n\n%s\noptions:\n"
                "  -h, --help  print this help and exit\n"
                "  --version   print the name and version and exit\n"
                "  --          end of the options: every word after it is a plain argument\n"
                "\n%s\n",
                usage.name, usage.synopsis, tb_wrap_help(usage.description).c_str(), tb_bug_report_line());
}

int tb_usage_error(const char* name, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, text.c_str(), name);
    return tb_usage_exit_code;
}
