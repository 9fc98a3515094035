// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vastrel {

// The threads that walk trees: as many as the machine has cores, at most kMaxWalkers. Every walk
// in the process shares them, so a scan of thirty categories at once still runs only that many
// walkers, and one large category gets every core.
class WalkPool {
public:
    static constexpr unsigned kMaxWalkers = 8;

    // `walkers` threads; 0 makes a pool whose walks run on the calling thread alone.
    explicit WalkPool(unsigned walkers);
    ~WalkPool();
    WalkPool(const WalkPool&) = delete;
    WalkPool& operator=(const WalkPool&) = delete;

    // The process's pool (a forked child gets one of its own, since it has none of the threads).
    static WalkPool& shared();
    // A pool without threads: the reference walk, one folder after another on the calling thread.
    static WalkPool& sequential();

    // Threads that could start; 0 when none could.
    unsigned size() const { return unsigned(threads_.size()); }

    // Queues `job`, which runs on one of the walkers and is given that walker's index.
    void post(std::function<void(unsigned walker)> job);
    // Runs job(0) … job(count - 1) on the walkers and returns once all ended, throwing what the
    // first job to throw threw; on the calling thread, one after another, where the pool has no
    // walkers or the caller is one.
    void forEach(size_t count, const std::function<void(size_t)>& job);
    // Whether a walker waits for work that nobody has queued yet: then a walk should hand some over.
    bool hungry() const {
        return idle_.load(std::memory_order_relaxed) > queued_.load(std::memory_order_relaxed);
    }
    // Whether the calling thread is one of the walkers of some pool.
    static bool onWalker();

private:
    struct Job {
        std::function<void(unsigned)> run;
        int nice;  // the poster's, so background work stays in the background
    };
    void work(unsigned index);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<unsigned> idle_{0};
    std::atomic<size_t> queued_{0};
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vastrel
