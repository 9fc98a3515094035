// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_manager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <utility>

#include "model/home.h"
#include "platform/folder_handler.h"

namespace vastrel {

namespace {

using std::filesystem::path;

// Long enough for a file manager started by D-Bus activation to come up and answer.
constexpr std::chrono::milliseconds kAnswerTimeout{10000};

QUrl fileUrl(const path& p) { return QUrl::fromLocalFile(QFile::decodeName(p.c_str())); }

path containingFolder(path item) {
    if (!item.has_filename()) item = item.parent_path();  // "/a/b/" names b, not a file inside it
    return item.parent_path();
}

}  // namespace

QDBusPendingCallWatcher* revealItems(const QDBusConnection& bus, const std::vector<path>& items,
                                     const RevealFallback& how, std::chrono::milliseconds timeout) {
    if (items.empty()) return nullptr;
    auto fallback = [how, item = items.front()] {
        if (how.opensFolders && how.opensFolders()) {
            if (how.open) how.open(fileUrl(containingFolder(item)));
        } else if (how.showPath) {
            how.showPath(item);
        }
    };
    // A call on a closed connection never finishes, so it would never fall back.
    if (!bus.isConnected()) {
        fallback();
        return nullptr;
    }
    QStringList uris;
    // Encoded, so spaces, '#' and non-ASCII names reach the file manager as valid URIs.
    for (const path& item : items) uris << QString::fromLatin1(fileUrl(item).toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // Lets a Wayland file manager raise its window when this start was given a token.
    call << uris << qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, static_cast<int>(timeout.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher* done) {
                         if (done->isError()) fallback();
                         done->deleteLater();
                     });
    return watcher;
}

ItemReveal fileManagerReveal(QDBusConnection bus, UrlOpener open, std::function<bool()> opensFolders) {
    return [bus = std::move(bus), open = std::move(open), opensFolders = std::move(opensFolders)](
               const std::vector<path>& items, const PathShower& showPath) {
        revealItems(bus, items, {open, opensFolders, showPath}, kAnswerTimeout);
    };
}

ItemReveal fileManagerReveal() {
    return fileManagerReveal(
        QDBusConnection::sessionBus(), [](const QUrl& url) { QDesktopServices::openUrl(url); },
        [] { return platform::hasFolderHandler([](const char* name) { return std::getenv(name); }, realHomeURL()); });
}

}  // namespace vastrel
