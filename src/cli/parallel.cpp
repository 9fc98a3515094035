// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/parallel.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vastrel::cli {

void runInParallel(size_t count, const std::function<void(size_t index)>& job,
                   const std::function<void(size_t finished)>& progress) {
    // Declared before the threads, as are the condition variable and the count: destruction runs
    // in reverse order, so the threads are joined while these still exist.
    std::mutex mutex;
    std::condition_variable changed;
    size_t finished = 0;
    auto runJob = [&](size_t i) {
        job(i);
        std::lock_guard lock(mutex);
        ++finished;
        changed.notify_one();
    };
    std::vector<std::jthread> jobs;
    for (size_t i = 0; i < count; ++i) {
        try {
            jobs.emplace_back(runJob, i);
        } catch (const std::system_error&) {
            // The calling thread does not hold the mutex yet, so running the job here cannot
            // deadlock on the count.
            runJob(i);
        } catch (const std::bad_alloc&) {
            runJob(i);
        }
    }
    std::unique_lock lock(mutex);
    for (size_t reported = 0; reported < count;) {
        changed.wait(lock, [&] { return finished > reported; });
        reported = finished;
        // Released so that jobs can count themselves while `progress` runs; if three finish
        // meanwhile, the next call reports all three at once.
        lock.unlock();
        if (progress) progress(reported);
        lock.lock();
    }
}

}  // namespace vastrel::cli
