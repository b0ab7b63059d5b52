// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

// Checks the plan's files on several threads while the calling thread waits and draws the
// progress. Workers take positions from a shared atomic counter, look them up in a list sorted by
// size and store what they find under the job's own index, which keeps the plan's order. The mutex
// guards the results and both done counts, and the condition variable wakes the caller after each
// file. All threads are joined before run_checks returns, because they refer to its locals.
struct pool_state {
    explicit pool_state(const verify_plan& p) : plan(p), results(p.jobs.size()) {}
    const verify_plan& plan;
    std::vector<std::vector<verify_problem>> results;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    size_t files_done = 0; // guarded by mutex
    // Guarded by mutex as well.
    uint64_t bytes_done = 0;
};

void work(pool_state& state, const std::vector<size_t>& order)
{
    verify_worker worker(state.plan);
    // Each position is handed out once; every thread overshoots once to stop, so 3 jobs on 2
    // threads leave the counter at 5.
    for (size_t n = state.next++; n < order.size(); n = state.next++) {
        const size_t i = order[n];
        // Runs without the lock, so only the bookkeeping below is serialised.
        std::vector<verify_problem> found = worker.check(state.plan.jobs[i]);
        std::lock_guard<std::mutex> hold(state.mutex);
        state.results[i] = std::move(found);
        ++state.files_done;
        state.bytes_done += state.plan.jobs[i].size;
        state.changed.notify_all();
    }
}

// The caller must hold the mutex, as both done counts are read here.
void draw(const pool_state& state, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double total = double(state.plan.bytes);
    const double done = double(state.bytes_done);
    // Assumes a steady rate: 25 of 100 MB in 10 s leaves 10 * 75 / 25 = 30 s. Before the first
    // bytes are done it shows 0 rather than dividing by zero.
    const double left = done > 0 ? seconds * (total - done) / done : 0;
    std::fprintf(stderr, "\r%zu/%zu files, %.1f/%.1f MB, %.0f s left ", state.files_done, state.plan.jobs.size(),
                 done / 1e6, total / 1e6, left);
}

} // namespace

std::vector<std::vector<verify_problem>> run_checks(const verify_plan& plan, unsigned threads, bool progress)
{
    pool_state state(plan);
    // The largest files first, so that no thread is left with a long one at the end.
    std::vector<size_t> order(plan.jobs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return plan.jobs[a].size > plan.jobs[b].size; });
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    // At least one thread, or the wait below would never end.
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back(work, std::ref(state), std::cref(order));
    {
        // Drawn at once, then at most five times a second.
        std::unique_lock<std::mutex> hold(state.mutex);
        auto drawn = start - std::chrono::seconds(1);
        while (state.files_done < plan.jobs.size()) {
            if (progress && std::chrono::steady_clock::now() - drawn >= std::chrono::milliseconds(200)) {
                draw(state, start);
                drawn = std::chrono::steady_clock::now();
            }
            // Releases the mutex while waiting; the timeout keeps the time left moving during a
            // long file.
            state.changed.wait_for(hold, std::chrono::milliseconds(200));
        }
    }
    for (std::thread& t : pool)
        t.join();
    if (progress)
        std::fputs("\r\033[K", stderr);
    // A member isn't moved out implicitly on return, so the move avoids copying all the results.
    return std::move(state.results);
}
