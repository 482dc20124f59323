// Work in phases on a few threads, each thread ending a phase before any
// starts the next (the building of the three-gear table).
#pragma once

#include <atomic>
#include <barrier>
#include <cstddef>
#include <exception>
#include <latch>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tervane {

// Runs each of `phases` (functions of the part and the number of parts)
// on up to `threads` threads, the caller's among them, every thread ending
// a phase before any starts the next. The threads are started once for all
// phases; as many as can be started take part. What a phase throws on any
// thread ends the work: every part skips the phases after it (and still
// meets the others at each barrier, so that none waits for it), and the
// first exception is rethrown on the caller's thread once all have ended.
template <typename... Phases>
void InPhases(std::size_t threads, const Phases&... phases) {
    std::size_t parts = 1;
    std::optional<std::barrier<>> sync;
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto run = [&](std::size_t part) {
        const auto one = [&](const auto& phase) {
            // A failure in an earlier phase is seen here by every part: it
            // came before its part met the others at the barrier.
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    phase(part, parts);
                } catch (...) {
                    const std::lock_guard lock(failureMutex);
                    if (!failure)
                        failure = std::current_exception();
                    failed.store(true, std::memory_order_relaxed);
                }
            }
            if (parts > 1)
                sync->arrive_and_wait();
        };
        (one(phases), ...);
    };
    std::vector<std::thread> helpers;
    std::latch go(1);
    for (std::size_t p = 1; p < threads; ++p) {
        try {
            helpers.emplace_back([&, p] {
                go.wait();
                run(p);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    parts = helpers.size() + 1;
    if (parts > 1)
        sync.emplace(static_cast<std::ptrdiff_t>(parts));
    go.count_down();
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace tervane
