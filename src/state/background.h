#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <utility>

namespace vastrel {

// Runs `work` on `pool` and hands its result to `deliver` on `context`'s thread through a queued call.
// The owner of `pool` waits for it before `context` goes, so the call always has a receiver.
template <class Work, class Deliver>
void runInBackground(QThreadPool& pool, QObject* context, Work work, Deliver deliver) {
    pool.start([context, work = std::move(work), deliver = std::move(deliver)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            context, [deliver = std::move(deliver), result = std::move(result)]() mutable { deliver(std::move(result)); },
            Qt::QueuedConnection);
    });
}

}  // namespace vastrel
