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

private:
    void check();

    AppState& state_;
    QWindow& window_;
    std::function<void()> quit_;
    bool quitting_ = false;
};

}  // namespace vastrel
