// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <filesystem>
#include <functional>
#include <optional>

#include "state/state_services.h"

namespace vastrel {

inline constexpr const char* kFullDiskAccessProbe = "/Library/Application Support/com.apple.TCC/TCC.db";
inline constexpr const char* kFullDiskAccessSettings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

// True when `probe` can be opened for reading; nothing is read.
bool probeFullDiskAccess(const std::filesystem::path& probe);
// Linux has no Full Disk Access gate, so the process always has it.
bool probeFullDiskAccess();
// Opens the system's Full Disk Access settings; Linux has no such pane, so nothing happens.
void openFullDiskAccessSettings();

// The folder picker set up to preselect `home`.
FolderPanel homeAccessPanel(const std::filesystem::path& home);

// The home-folder grant a sandboxed process needs. Outside the sandbox access always counts as granted.
// The grant is the chosen folder's path, kept under "homeBookmark"; it holds while that folder exists.
class AccessManager : public QObject {
    Q_OBJECT
public:
    AccessManager(QSettings& settings, bool sandboxed, std::filesystem::path home, FolderPicker picker,
                  QObject* parent = nullptr);

    bool hasAccess() const { return !sandboxed_ || grantedURL_.has_value(); }
    const std::optional<std::filesystem::path>& grantedURL() const { return grantedURL_; }
    bool accessing() const { return accessing_; }

    // Shows the picker and calls `done` on the main thread with whether access was granted.
    void requestAccess(std::function<void(bool granted)> done);

signals:
    void grantedURLChanged();

private:
    void restoreAccess();
    void grant(const std::filesystem::path& folder);

    QSettings& settings_;
    bool sandboxed_;
    std::filesystem::path home_;
    FolderPicker picker_;
    std::optional<std::filesystem::path> grantedURL_;
    bool accessing_ = false;
};

}  // namespace vastrel
