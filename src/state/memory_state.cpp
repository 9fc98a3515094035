// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/memory_state.h"

#include "state/app_state.h"
#include "state/result_texts.h"

namespace vastrel {

// Reads the memory figures on a timer and runs one purge at a time as a job. Readings pass through
// setMemory(), which signals only when total or used changed. A purge holds busy_ from the request
// until the figures have settled and been read again, and then its toast is shown. The first timed
// reading comes one full interval after construction.
MemoryState::MemoryState(AppState& state) : QObject(&state), state_(state) {
    timer_.setInterval(state.services().timing.memoryInterval);
    connect(&timer_, &QTimer::timeout, this, &MemoryState::refresh);
    timer_.start();
}

void MemoryState::refresh() { setMemory(state_.services().readMemory()); }

void MemoryState::freeMemory() {
    if (busy_) return;
    setBusy(true);
    const StateServices& services = state_.services();
    // Read afresh, because memory_ may be as old as one timer interval and would skew the gain
    // reported.
    const std::int64_t usedBefore = services.readMemory().used;
    state_.jobs().run(
        services.purgeMemory, [](std::string reason) { return std::optional<std::string>(std::move(reason)); },
        [this, usedBefore](std::optional<std::string> failure) {
            // The figures settle a moment after the purge returns.
            QTimer::singleShot(state_.services().timing.purgeSettle, this, [this, usedBefore, failure] {
                const MemoryInfo after = state_.services().readMemory();
                setMemory(after);
                setBusy(false);
                state_.toasts().show(memoryResultToast(failure, usedBefore, after));
            });
        });
}

void MemoryState::setMemory(MemoryInfo memory) {
    if (memory.total == memory_.total && memory.used == memory_.used) return;
    memory_ = memory;
    emit memoryChanged();
}

void MemoryState::setBusy(bool value) {
    if (std::exchange(busy_, value) != value) emit busyChanged();
}

}  // namespace vastrel
