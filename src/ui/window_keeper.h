// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QWindow;

namespace vastrel {

class AppState;

// Keeps the process while work runs: closing the window only hides it while a scan, clean,
// warm-up or memory purge is under way, and the process quits once the window is hidden and
// nothing runs, so quitting never cuts a deletion off.
class WindowKeeper : public QObject {
    Q_OBJECT

public:
    WindowKeeper(AppState& state, QWindow& window, std::function<void()> quit, QObject* parent = nullptr);

    bool busy() const;
    // Something else the process waits for once the window is hidden (a notification on its way);
    // `check` is to be called when it ends.
    void alsoWaitFor(std::function<bool()> busy) { alsoBusy_ = std::move(busy); }
    void check();

private:
    AppState& state_;
    QWindow& window_;
    std::function<void()> quit_;
    std::function<bool()> alsoBusy_;
    bool quitting_ = false;
};

}  // namespace vastrel
