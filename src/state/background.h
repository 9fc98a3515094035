#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/directory.h"

class QSocketNotifier;

namespace vastrel {

// Runs jobs on threads of their own, as many at once as are started, and hands each result back on
// the owner's thread. Results travel through a mutex-guarded queue and an eventfd wakes the owner,
// so nothing allocated on one thread is freed on another behind the event loop's back.
class BackgroundJobs : public QObject {
public:
    explicit BackgroundJobs(QObject* parent = nullptr);
    // Waits for the jobs still running; results not yet delivered are dropped.
    ~BackgroundJobs() override;

    // `work` runs on a new thread; `deliver` gets its result later on this object's thread.
    template <class Work, class Deliver>
    void run(Work work, Deliver deliver) {
        start([work = std::move(work), deliver = std::move(deliver)]() mutable -> std::function<void()> {
            return [deliver = std::move(deliver), result = work()]() mutable { deliver(std::move(result)); };
        });
    }

private:
    void start(std::function<std::function<void()>()> job);
    void deliverFinished();

    platform::FileDescriptor wake_;
    QSocketNotifier* notifier_ = nullptr;
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
    std::vector<std::function<void()>> finished_;
};

}  // namespace vastrel
