#include "state/background.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/thread_priority.h"

namespace vastrel {

BackgroundJobs::BackgroundJobs(QObject* parent) : QObject(parent), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_.valid()) throw std::runtime_error("eventfd failed");
    notifier_ = new QSocketNotifier(wake_.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &BackgroundJobs::deliverFinished);
}

BackgroundJobs::~BackgroundJobs() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
}

void BackgroundJobs::start(std::function<std::function<void()>()> job) {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    const auto body = [this, job = std::move(job)] {
        std::function<void()> delivery = job();
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(delivery));
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
        // The last thing this thread touches: once running_ reaches 0 the owner may go.
        --running_;
        idle_.notify_all();
    };
    try {
        // Scans and cleans take the processor the window leaves over, so it keeps drawing while they run.
        std::thread([body] {
            platform::yieldToForeground();
            body();
        }).detach();
    } catch (const std::system_error&) {
        body();  // no thread to be had: late is better than never
    }
}

void BackgroundJobs::deliverFinished() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wake_.get(), &count, sizeof count);
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& delivery : ready) delivery();
}

}  // namespace vastrel
