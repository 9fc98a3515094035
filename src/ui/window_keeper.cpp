// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_keeper.h"

#include <QWindow>

#include "state/app_state.h"

namespace vastrel {

WindowKeeper::WindowKeeper(AppState& state, QWindow& window, std::function<void()> quit, QObject* parent)
    : QObject(parent), state_(state), window_(window), quit_(std::move(quit)) {
    // Queued, so a flag that drops and rises again within one turn (a clean's rescan) keeps the process.
    for (auto signal : {&AppState::isScanningChanged, &AppState::warmingUpChanged})
        connect(&state_, signal, this, &WindowKeeper::check, Qt::QueuedConnection);
    connect(&state_.cleanRun(), &CleanRun::isCleaningChanged, this, &WindowKeeper::check, Qt::QueuedConnection);
    connect(&state_.memory(), &MemoryState::busyChanged, this, &WindowKeeper::check, Qt::QueuedConnection);
    connect(&window_, &QWindow::visibleChanged, this, &WindowKeeper::check, Qt::QueuedConnection);
}

bool WindowKeeper::busy() const {
    // alsoBusy_ stays empty until alsoWaitFor sets it, and calling an empty std::function throws.
    return state_.isScanning() || state_.cleanRun().isCleaning() || state_.memory().busy() || state_.warmingUp() ||
           (alsoBusy_ && alsoBusy_());
}

// Every watched change ends up here, so the last one decides: hiding the window during a scan
// returns at busy(), and the scan's end calls again and quits.
void WindowKeeper::check() {
    if (quitting_ || window_.isVisible() || busy()) return;
    // Set before quit_ runs, so a check still queued, or one made from inside quit_, can't call it
    // a second time.
    quitting_ = true;
    quit_();
}

}  // namespace vastrel
