// SPDX-License-Identifier: GPL-3.0-or-later
// The player's view options over arbitrary command lines (words split at NUL bytes): either
// refused with exit code 2, or every word that is not one of them left in its order.
#include "player/tbd_view_options.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"brimdisc"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    const std::vector<char*> given = args;
    tb_view_request request;
    int exit_code = 0;
    // A refusal prints its line on standard error (libFuzzer's -close_fd_mask=2 quiets it).
    const bool ok = tbd_take_view_options(args, request, exit_code);
    if ((!ok && exit_code != 2) || args.empty() || args[0] != given[0])
        std::abort();
    // What is left is a subsequence of what was given.
    size_t at = 0;
    for (char* a : args) {
        while (at < given.size() && given[at] != a)
            ++at;
        if (at == given.size())
            std::abort();
        ++at;
    }
    return 0;
}
