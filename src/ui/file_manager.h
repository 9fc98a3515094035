// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

class QDBusPendingCallWatcher;

namespace vastrel {

using UrlOpener = std::function<void(const QUrl&)>;
using PathShower = std::function<void(const std::filesystem::path&)>;
using ItemReveal = std::function<void(const std::vector<std::filesystem::path>&, const PathShower&)>;

// What revealing does when no file manager shows the items: `open` the folder holding the first one
// with the desktop's handler, when `opensFolders` says that is an application for folders; else,
// since the handler would be a web browser on file:// or nothing at all, `showPath` the first item's
// path for the user to copy.
struct RevealFallback {
    UrlOpener open;
    std::function<bool()> opensFolders;
    PathShower showPath;
};

// Asks the FileManager1 service on `bus` to show `items` selected, without waiting for it. When that
// fails (no bus, nobody answering, an error, no answer within `timeout`), the fallback runs once.
// Returns the watcher of the call, deleted once its answer is handled; null when nothing was sent
// (no items, or no bus: the fallback has then already run).
QDBusPendingCallWatcher* revealItems(const QDBusConnection& bus, const std::vector<std::filesystem::path>& items,
                                     const RevealFallback& fallback, std::chrono::milliseconds timeout);

// revealItems on `bus`, falling back to `open` where `opensFolders`.
ItemReveal fileManagerReveal(QDBusConnection bus, UrlOpener open, std::function<bool()> opensFolders);
// The session bus, and the desktop's handler for folders where it has one that is no web browser.
ItemReveal fileManagerReveal();

}  // namespace vastrel
