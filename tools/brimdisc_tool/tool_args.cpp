// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/tool_args.h"

#include "core/tb_command_line.h"

#include <algorithm>

// Splits the command's words at the first "--" and lets callers pull options by name out of the
// part before it, each call shrinking the list that the next one sees. positional() has to come
// last, because whatever still looks like an option by then is reported as unknown.
tool_args::tool_args(std::vector<std::string> words)
{
    auto end = std::find(words.begin(), words.end(), tb_end_of_options);
    words_.assign(words.begin(), end);
    if (end != words.end())
        after_end_.assign(end + 1, words.end());
}

bool tool_args::take_flag(const std::string& name)
{
    // Removes one occurrence; a repeated flag stays behind and positional() rejects it.
    auto it = std::find(words_.begin(), words_.end(), name);
    if (it == words_.end())
        return false;
    words_.erase(it);
    return true;
}

bool tool_args::take_value(const std::string& name, std::string& value)
{
    // Taking all occurrences keeps an earlier duplicate from being left over as an unknown option.
    auto taken = take_ordered({name});
    if (taken.empty())
        return false;
    value = taken.back().second;
    return true;
}

std::vector<std::pair<std::string, std::string>> tool_args::take_ordered(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> taken;
    std::vector<std::string> rest;
    for (size_t i = 0; i < words_.size(); ++i) {
        if (std::find(names.begin(), names.end(), words_[i]) == names.end()) {
            rest.push_back(words_[i]);
        } else if (i + 1 < words_.size()) {
            taken.emplace_back(words_[i], words_[i + 1]);
            // Skips the value, which is taken even if it starts with "-".
            ++i;
        } else {
            error = words_[i] + " needs a value";
        }
    }
    words_ = rest;
    return taken;
}

bool tool_args::positional(std::vector<std::string>& out)
{
    // A lone "-" counts as a plain word.
    for (const std::string& word : words_)
        if (word.size() > 1 && word[0] == '-') {
            error = "unknown option " + word;
            return false;
        }
    out = words_;
    out.insert(out.end(), after_end_.begin(), after_end_.end());
    // A missing value noted by an earlier call fails here, even though out is filled.
    return error.empty();
}
