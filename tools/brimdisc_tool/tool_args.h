// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words after the command name: options are taken out by name, what is left is positional.
// Words after "--" are positional whatever they look like.
#include <string>
#include <utility>
#include <vector>

class tool_args {
public:
    explicit tool_args(std::vector<std::string> words);

    // Takes "--name" wherever it stands.
    bool take_flag(const std::string& name);
    // Takes "--name VALUE" (the last one counts); false when absent. A missing value is an error.
    bool take_value(const std::string& name, std::string& value);
    // Takes every "--a VALUE" and "--b VALUE" of the names, in the order given.
    std::vector<std::pair<std::string, std::string>> take_ordered(const std::vector<std::string>& names);
    // The words left; an option nobody took is an error.
    bool positional(std::vector<std::string>& out);

    // Set by the calls above when the words do not fit.
    std::string error;

private:
    std::vector<std::string> words_;
    std::vector<std::string> after_end_; // the words after "--"
};
