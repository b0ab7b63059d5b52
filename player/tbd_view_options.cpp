// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_view_options.h"

#include "core/tb_command_line.h"

#include <string>

namespace {

// "--scale" or "--filter" when the word is one of them, bare or with "=VALUE"; else empty.
std::string valued_option(const std::string& word)
{
    // The name must be the whole word or be followed by "=", so "--scale=integer" matches and
    // "--scaled" does not.
    for (const std::string option : {"--scale", "--filter", "--display"})
        if (word == option || word.rfind(option + "=", 0) == 0)
            return option;
    return {};
}

// For scale and filter the result of the name lookup is stored first and then tested, so an
// unknown name leaves that field of out empty.
bool set_value(const std::string& option, const std::string& value, tb_view_request& out)
{
    if (option == "--scale") {
        out.scale = tb_scale_named(value);
        return out.scale.has_value();
    }
    if (option == "--display") {
        // A number of displays, 0 the first, in plain digits.
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        // Cannot throw: only one to three digits get here, so 999 is the largest number.
        out.display = std::stoi(value);
        return true;
    }
    out.filter = tb_filter_named(value);
    return out.filter.has_value();
}

// Returns false in every case, so a caller can report an error and fail in one statement.
bool refuse(const std::string& text, int& exit_code)
{
    exit_code = tb_usage_error("brimdisc", text);
    return false;
}

} // namespace

// Sorts the words in one pass, view options into out and the others into rest. On failure args is
// unchanged, but out may already hold the options read before the bad one.
bool tbd_take_view_options(std::vector<char*>& args, tb_view_request& out, int& exit_code)
{
    std::vector<char*> rest(args.begin(), args.begin() + (args.empty() ? 0 : 1));
    const char* mode = nullptr; // the first of --windowed and --fullscreen
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string word = args[i];
        if (word == tb_end_of_options) {
            // What follows is for the common command line, which refuses it.
            rest.insert(rest.end(), args.begin() + long(i), args.end());
            break;
        }
        if (word == "--windowed" || word == "--fullscreen") {
            // Repeating the same option is accepted; only the other one of the pair is refused.
            if (mode && word != mode)
                return refuse("--windowed and --fullscreen exclude each other", exit_code);
            mode = args[i];
            out.windowed = word == "--windowed";
            continue;
        }
        const std::string option = valued_option(word);
        if (option.empty()) {
            rest.push_back(args[i]);
            continue;
        }
        std::string value;
        // A longer word must contain "=": for "--scale=integer" the name has 7 characters and the
        // value starts at 8. A bare option takes the next word as its value, even one that looks
        // like an option.
        if (word.size() > option.size())
            value = word.substr(option.size() + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return refuse("option " + option + " needs a value", exit_code);
        if (!set_value(option, value, out))
            return refuse("invalid value '" + value + "' for " + option + " (" +
                              (option == "--scale"    ? "aspect, integer or stretch"
                               : option == "--filter" ? "linear, nearest or sharp"
                                                      : "a display's number, 0 the first") +
                              ")",
                          exit_code);
    }
    args = rest;
    return true;
}
