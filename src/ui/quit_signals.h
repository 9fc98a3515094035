// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace vastrel {

// A termination request (SIGTERM, SIGINT, SIGHUP: a logout, Ctrl+C, a closed terminal) runs `request`
// on the main thread, so it ends the process the way closing the window does: after any deletion
// under way. A tool running for a job is asked to end at once (see stopToolRuns). Each handler is then back to the default, so a second request ends the process at once.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(std::function<void()> request, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void()> request_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vastrel
