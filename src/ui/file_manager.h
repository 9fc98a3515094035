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
using ItemReveal = std::function<void(const std::vector<std::filesystem::path>&)>;

// Asks the FileManager1 service on `bus` to show `items` selected, without waiting for it. When that
// fails (no bus, nobody answering, an error, no answer within `timeout`), `open` gets the folder that
// holds the first item instead. Returns the watcher of the call, deleted once its answer is handled;
// null when nothing was sent (no items, or no bus: the fallback has then already run).
QDBusPendingCallWatcher* revealItems(const QDBusConnection& bus, const std::vector<std::filesystem::path>& items,
                                     const UrlOpener& open, std::chrono::milliseconds timeout);

// revealItems on `bus`, opening the fallback with `open`.
ItemReveal fileManagerReveal(QDBusConnection bus, UrlOpener open);
// The session bus, and the desktop's default handler for the fallback.
ItemReveal fileManagerReveal();

}  // namespace vastrel
