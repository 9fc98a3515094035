/*
 * Measures categories side by side on a thread apiece, each writing its result under one mutex,
 * while the calling thread waits on a condition variable and passes on the growing count.
 */
#include "cli/parallel_scan.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/measure.h"

namespace vastrel::cli {

std::vector<Measurement> scanInParallel(const std::vector<const CleanCategory*>& categories,
                                        const std::function<void(size_t finished)>& progress) {
    // Sized up front, so results[i] belongs to categories[i] whatever order the threads finish in.
    std::vector<Measurement> results(categories.size());
    std::mutex mutex;
    std::condition_variable changed;
    size_t finished = 0;
    {
        // The inner block ends by joining every thread, so none can touch `results` once it is
        // returned.
        std::vector<std::jthread> jobs;
        jobs.reserve(categories.size());
        for (size_t i = 0; i < categories.size(); ++i) {
            jobs.emplace_back([&, i] {
                // The slow part runs before the lock is taken; otherwise the threads would measure
                // one after another.
                Measurement m = Scanner::measureCategory(*categories[i]);
                std::lock_guard lock(mutex);
                results[i] = m;
                ++finished;
                changed.notify_one();
            });
        }
        std::unique_lock lock(mutex);
        for (size_t reported = 0; reported < categories.size();) {
            changed.wait(lock, [&] { return finished > reported; });
            reported = finished;
            lock.unlock();
            if (progress) progress(reported);
            lock.lock();
        }
    }
    return results;
}

}  // namespace vastrel::cli
