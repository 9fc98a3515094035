// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <exception>

#include "platform/thread_priority.h"

#if defined(__SANITIZE_THREAD__)
#define VASTREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VASTREL_TSAN 1
#endif
#endif

#ifdef VASTREL_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace vastrel {

namespace {

// A cap, not a size: threads start as jobs come and end when idle. A scan starts one job per category
// beside a clean, the warm-up and a purge, and none of them may wait for another.
constexpr int kJobsAtOnce = 128;

// Qt's pool hands a job over under a lock ThreadSanitizer cannot see (Qt is not built with it); these
// tell it what that lock already guarantees: the job is complete before its thread reads it.
void handOver([[maybe_unused]] void* job) {
#ifdef VASTREL_TSAN
    __tsan_release(job);
#endif
}

void takeOver([[maybe_unused]] void* job) {
#ifdef VASTREL_TSAN
    __tsan_acquire(job);
#endif
}

}  // namespace

class BackgroundJobs::Job : public QRunnable {
public:
    Job(BackgroundJobs& owner, std::function<std::function<void()>()> work) : owner_(owner), work_(std::move(work)) {}

    void run() override {
        takeOver(this);
        // Scans and cleans take the processor the window leaves over, so it keeps drawing while they run.
        platform::yieldToForeground();
        owner_.finished(work_());
    }

private:
    BackgroundJobs& owner_;
    std::function<std::function<void()>()> work_;
};

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(kJobsAtOnce); }

BackgroundJobs::~BackgroundJobs() {
    pool_.waitForDone();
    std::lock_guard lock(mutex_);
    finished_.clear();
}

std::string BackgroundJobs::thrownReason() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return QCoreApplication::translate("BackgroundJobs", "An unexpected error occurred.").toStdString();
    }
}

void BackgroundJobs::start(std::function<std::function<void()>()> work) {
    auto* job = new Job(*this, std::move(work));
    handOver(job);
    pool_.start(job);
}

// Results travel through a queue under a lock of our own, so no delivery is read on the owner's thread
// before the job's thread is done writing it; the queued call only wakes the owner.
void BackgroundJobs::finished(std::function<void()> delivery) {
    {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(delivery));
    }
    QMetaObject::invokeMethod(this, "deliverFinished", Qt::QueuedConnection);
}

void BackgroundJobs::deliverFinished() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& delivery : ready) delivery();
}

}  // namespace vastrel
