// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/access_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>

#include "catalogue/platform_texts.h"
#include "platform/file_facts.h"

namespace vastrel {

namespace {

constexpr const char* kBookmarkKey = "homeBookmark";

QByteArray bookmarkFor(const std::filesystem::path& folder) { return QByteArray::fromStdString(folder.string()); }

// Linux has no security scope to enter: the grant can be used while the folder is there.
bool startAccessing(const std::filesystem::path& folder) { return platform::isFolder(folder); }

}  // namespace

bool probeFullDiskAccess(const std::filesystem::path& probe) {
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool probeFullDiskAccess() { return true; }

void openFullDiskAccessSettings() {}

FolderPanel homeAccessPanel(const std::filesystem::path& home) {
    return {
        .title = QCoreApplication::translate("PlatformTexts", std::string(windowText("accessPanelTitle")).c_str()),
        .message =
            QCoreApplication::translate("PlatformTexts", std::string(windowText("accessPanelMessage")).c_str()),
        .prompt = QObject::tr("Grant Access"),
        .directory = home.parent_path(),
        .nameField = QString::fromStdString(home.filename().string()),
    };
}

AccessManager::AccessManager(QSettings& settings, bool sandboxed, std::filesystem::path home, FolderPicker picker,
                             QObject* parent)
    : QObject(parent), settings_(settings), sandboxed_(sandboxed), home_(std::move(home)), picker_(std::move(picker)) {
    restoreAccess();
}

void AccessManager::restoreAccess() {
    if (!sandboxed_) return;
    const QByteArray stored = settings_.value(kBookmarkKey).toByteArray();
    if (stored.isEmpty()) return;
    // A path cannot go stale the way a bookmark does; a folder that is gone simply does not resolve.
    const std::filesystem::path folder(stored.toStdString());
    if (!folder.is_absolute() || !startAccessing(folder)) return;
    accessing_ = true;
    grantedURL_ = folder;
    emit grantedURLChanged();
}

void AccessManager::requestAccess(std::function<void(bool granted)> done) {
    if (!picker_) {
        done(false);
        return;
    }
    QPointer<AccessManager> self(this);
    picker_(homeAccessPanel(home_), [self, done = std::move(done)](std::optional<std::filesystem::path> chosen) {
        if (!self) return;
        if (!chosen || !chosen->is_absolute() || !startAccessing(*chosen)) {
            done(false);
            return;
        }
        self->grant(*chosen);
        done(true);
    });
}

void AccessManager::grant(const std::filesystem::path& folder) {
    // Ending access to the previous folder is a no-op here: nothing was entered.
    accessing_ = true;
    grantedURL_ = folder;
    settings_.setValue(kBookmarkKey, bookmarkFor(folder));
    settings_.sync();
    emit grantedURLChanged();
}

}  // namespace vastrel
