// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vastrel {

// Runs jobs on a Qt thread pool of its own, every job at once (any may wait on a tool or a password
// prompt), and hands each result back on the owner's thread. What a job throws becomes its result
// through the `failed` it was started with, so every job reports once.
class BackgroundJobs : public QObject {
    Q_OBJECT

public:
    explicit BackgroundJobs(QObject* parent = nullptr);
    // Waits for the jobs still running; results not yet delivered are dropped.
    ~BackgroundJobs() override;

    // `work` runs on the pool; `deliver` later gets its result on this object's thread, or
    // `failed(reason)` when `work` threw.
    template <class Work, class Failed, class Deliver>
    void run(Work work, Failed failed, Deliver deliver) {
        start([work = std::move(work), failed = std::move(failed),
               deliver = std::move(deliver)]() mutable -> std::function<void()> {
            auto result = [&]() -> std::invoke_result_t<Work&> {
                try {
                    return work();
                } catch (...) {
                    return failed(thrownReason());
                }
            }();
            return [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); };
        });
    }

    // The text of the exception being handled, for a job's failure.
    static std::string thrownReason();

private:
    class Job;
    void start(std::function<std::function<void()>()> work);
    void finished(std::function<void()> delivery);
    Q_INVOKABLE void deliverFinished();

    QThreadPool pool_;
    std::mutex mutex_;
    std::vector<std::function<void()>> finished_;
};

}  // namespace vastrel
