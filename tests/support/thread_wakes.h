// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads of this process and how often each was put on a core, from the kernel's own
// counts: what an idle thread must not do is wake up.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Thread id to its context switches so far (voluntary and involuntary).
std::map<int, uint64_t> thread_switches();

// Context switches between two counts, of the threads alive in both.
uint64_t switches_between(const std::map<int, uint64_t>& before, const std::map<int, uint64_t>& after);

// The number of this process's threads once it is count, or after two seconds what it is then:
// a thread that has been joined leaves the kernel's list a moment later.
size_t thread_count_becomes(size_t count);

// The names of this process's threads (what /proc gives as their comm).
std::vector<std::string> thread_names();
