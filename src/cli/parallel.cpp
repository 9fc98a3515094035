#include "cli/parallel.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vastrel::cli {

void runInParallel(size_t count, const std::function<void(size_t index)>& job,
                   const std::function<void(size_t finished)>& progress) {
    std::mutex mutex;
    std::condition_variable changed;
    size_t finished = 0;
    std::vector<std::jthread> jobs;
    jobs.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        jobs.emplace_back([&, i] {
            job(i);
            std::lock_guard lock(mutex);
            ++finished;
            changed.notify_one();
        });
    }
    std::unique_lock lock(mutex);
    for (size_t reported = 0; reported < count;) {
        changed.wait(lock, [&] { return finished > reported; });
        reported = finished;
        lock.unlock();
        if (progress) progress(reported);
        lock.lock();
    }
}

}  // namespace vastrel::cli
