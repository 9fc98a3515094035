// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>

namespace vastrel {

namespace {
// Runs queued jobs on a fixed set of threads, oldest first. post stores a job with its poster's
// nice value under the mutex and wakes a walker; work takes it, tries to adopt that nice value and
// runs it with the mutex released. forEach builds on post and counts its jobs down with a mutex
// and condition of its own. The flag here is set as each walker starts, so a forEach called from
// inside a job runs inline instead of waiting for walkers that may all be waiting too.
thread_local bool walker = false;

int currentNice() { return ::getpriority(PRIO_PROCESS, ::gettid()); }
}  // namespace

WalkPool::WalkPool(unsigned walkers) {
    for (unsigned i = 0; i < walkers; ++i) {
        try {
            threads_.emplace_back([this, i] { work(i); });
        } catch (const std::system_error&) {
            break;  // fewer walkers, or none: walks then run on their caller
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

WalkPool::~WalkPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a walker cannot test it, miss the change and then sleep through
        // the notification.
        stop_ = true;
    }
    wake_.notify_all();
    // A walker returns only when it finds the queue empty, so jobs already queued still run before
    // the joins end.
    for (std::thread& t : threads_) t.join();
}

WalkPool& WalkPool::shared() {
    // Never destroyed: walkers may still be parked when the process exits. A forked child has the
    // pool's memory but not its threads, so it makes its own.
    static std::mutex creating;
    static WalkPool* pool = nullptr;
    static pid_t owner = 0;
    std::lock_guard lock(creating);
    if (pool == nullptr || owner != ::getpid()) {
        // hardware_concurrency may report 0 when it cannot tell, which still gives one walker; 4
        // cores give 4, 16 give 8.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        pool = new WalkPool(std::min(cores, kMaxWalkers));
        owner = ::getpid();
    }
    return *pool;
}

WalkPool& WalkPool::sequential() {
    static WalkPool* none = new WalkPool(0);
    return *none;
}

bool WalkPool::onWalker() { return walker; }

void WalkPool::post(std::function<void(unsigned)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job), currentNice()});
        queued_.store(jobs_.size(), std::memory_order_relaxed);
    }
    wake_.notify_one();
}

void WalkPool::forEach(size_t count, const std::function<void(size_t)>& job) {
    if (size() == 0 || onWalker()) {
        for (size_t i = 0; i < count; ++i) job(i);
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = 0;
    std::exception_ptr thrown;
    auto end = [&](std::exception_ptr e) {
        std::lock_guard lock(mutex);
        if (e && !thrown) thrown = e;
        if (--running == 0) ended.notify_all();
    };
    for (size_t i = 0; i < count; ++i) {
        {
            std::lock_guard lock(mutex);
            // Counted before posting, since a quick walker could otherwise end the job first.
            ++running;
        }
        try {
            post([&, i](unsigned) {
                std::exception_ptr e;
                try {
                    job(i);
                } catch (...) {
                    e = std::current_exception();
                }
                end(e);
            });
        } catch (...) {
            // A job that was not queued never calls end itself, so it is counted off here; those
            // posted earlier are still waited for, as they refer to this call's locals.
            end(std::current_exception());
            break;
        }
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return running == 0; });
    if (thrown) std::rethrow_exception(thrown);
}

void WalkPool::work(unsigned index) {
    walker = true;
    int nice = currentNice();
    std::unique_lock lock(mutex_);
    for (;;) {
        // With 3 walkers idle and 2 jobs queued, hungry() is true; with 2 and 2 it is false.
        idle_.fetch_add(1, std::memory_order_relaxed);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        idle_.fetch_sub(1, std::memory_order_relaxed);
        if (jobs_.empty()) return;  // stopping
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        queued_.store(jobs_.size(), std::memory_order_relaxed);
        lock.unlock();
        // Best effort: an ordinary user cannot raise a walker's priority back once it was lowered.
        if (job.nice != nice && ::setpriority(PRIO_PROCESS, ::gettid(), job.nice) == 0) nice = job.nice;
        job.run(index);
        job.run = nullptr;  // whatever the job holds goes before the walker waits again
        lock.lock();
    }
}

}  // namespace vastrel
