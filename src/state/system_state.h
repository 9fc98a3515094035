// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <vector>

#include "model/results.h"
#include "state/access_manager.h"

namespace vastrel {

class AppState;

// The computer as the window sees it: the disk's figures, the home folder's grant where a sandbox
// needs one, and Full Disk Access where the system has such a gate.
class SystemState : public QObject {
    Q_OBJECT
    // Byte figures reach the views as numbers, exact up to 2^53 bytes.
    Q_PROPERTY(double diskTotal READ diskTotal NOTIFY diskChanged)
    Q_PROPERTY(double diskFree READ diskFree NOTIFY diskChanged)
    Q_PROPERTY(bool fullDiskAccess READ fullDiskAccess NOTIFY fullDiskAccessChanged)
    Q_PROPERTY(bool hasAccess READ hasAccess NOTIFY accessChanged)
    Q_PROPERTY(bool sandboxed READ sandboxed CONSTANT)
    // Whether the system keeps apps out of some folders until allowed (Full Disk Access); Linux has no such gate.
    Q_PROPERTY(bool accessGate READ accessGate CONSTANT)
    Q_PROPERTY(QString homeWarning READ homeWarning CONSTANT)
    // The path of an item no file manager could show, for the user to copy; empty when there is none.
    Q_PROPERTY(QString pathToCopy READ pathToCopy NOTIFY pathToCopyChanged)

public:
    explicit SystemState(AppState& state);

    AccessManager& access() { return *access_; }
    const AccessManager& access() const { return *access_; }
    const DiskInfo& disk() const { return disk_; }
    bool fullDiskAccess() const { return fullDiskAccess_; }
    bool hasAccess() const { return access_->hasAccess(); }
    bool sandboxed() const;
    bool accessGate() const;
    QString homeWarning() const;
    // Reads the disk and Full Disk Access again.
    void refresh();
    // Shows `items` in the desktop's file manager; without one, offers the first one's path to copy.
    void reveal(const std::vector<std::filesystem::path>& items);
    QString pathToCopy() const { return pathToCopy_; }
    Q_INVOKABLE void dismissPathToCopy();

    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void openFullDiskAccessSettings();
    // Probes Full Disk Access again at once, as the banner's re-check asks.
    Q_INVOKABLE void recheckFullDiskAccess();

signals:
    void diskChanged();
    void fullDiskAccessChanged();
    void accessChanged();
    void pathToCopyChanged();

private:
    double diskTotal() const { return double(disk_.total); }
    double diskFree() const { return double(disk_.free); }
    void setDisk(DiskInfo disk);
    void setFullDiskAccess(bool value);
    void setPathToCopy(const QString& path);

    AppState& state_;
    AccessManager* access_ = nullptr;
    DiskInfo disk_;
    bool fullDiskAccess_ = false;
    QString pathToCopy_;
};

}  // namespace vastrel
