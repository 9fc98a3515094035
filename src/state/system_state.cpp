// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/system_state.h"

#include <QPointer>

#include "state/app_state.h"

namespace vastrel {

// Holds the disk figures, access flag and path to copy that the window reads, filled through the
// functions in the state's services. Setters store a value before emitting its signal, so a slot
// reading back sees the new one. refresh() calls readDisk without a check, so it must be set,
// while the Full Disk Access probe and reveal may be empty.
SystemState::SystemState(AppState& state) : QObject(&state), state_(state) {
    const StateServices& services = state.services();
    access_ = new AccessManager(state.settings(), services.sandboxed, services.home, services.pickFolder, this);
    // With no probe there is no gate, so access counts as given, and recheckFullDiskAccess() then
    // leaves it so.
    fullDiskAccess_ = !services.probeFullDiskAccess || services.probeFullDiskAccess();
    connect(access_, &AccessManager::grantedURLChanged, this, &SystemState::accessChanged, Qt::QueuedConnection);
}

bool SystemState::sandboxed() const { return state_.services().sandboxed; }
bool SystemState::accessGate() const { return bool(state_.services().probeFullDiskAccess); }
QString SystemState::homeWarning() const { return state_.services().homeWarning; }

void SystemState::refresh() {
    setDisk(state_.services().readDisk());
    recheckFullDiskAccess();
}

void SystemState::requestAccess() {
    access_->requestAccess([this](bool granted) {
        if (!granted) return;
        emit accessChanged();
        state_.startup({});
    });
}

void SystemState::openFullDiskAccessSettings() { vastrel::openFullDiskAccessSettings(); }

void SystemState::recheckFullDiskAccess() {
    if (state_.services().probeFullDiskAccess) setFullDiskAccess(state_.services().probeFullDiskAccess());
}

void SystemState::reveal(const std::vector<std::filesystem::path>& items) {
    const auto& reveal = state_.services().reveal;
    if (!reveal || items.empty()) return;
    // The answer may come after this state is gone.
    reveal(items, [self = QPointer<SystemState>(this)](const std::filesystem::path& path) {
        if (self) self->setPathToCopy(QString::fromStdString(path.string()));
    });
}

void SystemState::dismissPathToCopy() { setPathToCopy({}); }

void SystemState::setPathToCopy(const QString& path) {
    // Shown again when asked again, even for the same path.
    if (!pathToCopy_.isEmpty()) {
        // Asking for "/a" while "/a" is shown signals twice, first with an empty path and then
        // with "/a", so a listener that compares values still sees a change.
        pathToCopy_.clear();
        emit pathToCopyChanged();
    }
    if (path.isEmpty()) return;
    pathToCopy_ = path;
    emit pathToCopyChanged();
}

void SystemState::setDisk(DiskInfo disk) {
    if (disk.total == disk_.total && disk.free == disk_.free) return;
    disk_ = disk;
    emit diskChanged();
}

void SystemState::setFullDiskAccess(bool value) {
    // exchange() hands back the old value after storing the new one: true to true stays silent,
    // true to false signals.
    if (std::exchange(fullDiskAccess_, value) != value) emit fullDiskAccessChanged();
}

}  // namespace vastrel
