// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/thread_wakes.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Reads the kernel's per-thread files under /proc/self/task; where that folder can't be opened,
// the results are empty. A test takes thread_switches before and after a stretch of time and gives
// both maps to switches_between. thread_count_becomes polls the size of the same map. Threads may
// end while the folder is being read, and one whose status file no longer opens counts 0.
uint64_t switches_of(const std::filesystem::path& status)
{
    std::ifstream in(status);
    std::string line;
    uint64_t total = 0;
    while (std::getline(in, line)) {
        // Both names are matched at the start of the line, since "nonvoluntary" also contains
        // "voluntary".
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stoull(line.substr(line.find(':') + 1));
    }
    return total;
}

} // namespace

std::map<int, uint64_t> thread_switches()
{
    std::map<int, uint64_t> out;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = task.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos)
            out[std::stoi(name)] = switches_of(task.path() / "status");
    }
    return out;
}

uint64_t switches_between(const std::map<int, uint64_t>& before, const std::map<int, uint64_t>& after)
{
    uint64_t total = 0;
    for (const auto& [id, count] : after) {
        auto was = before.find(id);
        // A thread missing from before has no starting count and is left out. The comparison keeps
        // the unsigned difference from wrapping when a count is lower than before.
        if (was != before.end() && count > was->second)
            total += count - was->second;
    }
    return total;
}

std::vector<std::string> thread_names()
{
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        // A thread that ended before its name was read is skipped.
        if (std::getline(in, name))
            out.push_back(name);
    }
    return out;
}

size_t thread_count_becomes(size_t count)
{
    size_t now = thread_switches().size();
    // At most 400 sleeps of 5 ms. Only the sleeps are counted, so the real wait can be somewhat
    // longer.
    for (int waited = 0; waited < 2000 && now != count; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = thread_switches().size();
    }
    return now;
}
