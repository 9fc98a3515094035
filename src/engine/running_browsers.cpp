// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/running_browsers.h"

#include <unistd.h>

#include <algorithm>
#include <unordered_map>

namespace vastrel::Scanner {

namespace {

// A name read from /proc/PID/comm is cut to 15 bytes, so longer names could never match it.
static_assert(std::ranges::all_of(linuxBrowserExecutables, [](const BrowserRow& row) { return row.key.size() <= 15; }));
// The Linux names are the workspace's names, so callers see one vocabulary.
static_assert(std::ranges::all_of(linuxBrowserExecutables, [](const BrowserRow& row) {
    return std::ranges::any_of(runningBrowserTable, [&](const BrowserRow& known) { return known.name == row.name; });
}));

std::string_view browserOf(const std::string& executable) {
    for (const BrowserRow& row : linuxBrowserExecutables)
        if (row.key == executable) return row.name;
    return {};
}

}  // namespace

std::vector<std::string> browserNamesAmong(const std::vector<platform::ProcessInfo>& processes) {
    std::unordered_map<pid_t, std::string_view> browserByPid;
    std::vector<const platform::ProcessInfo*> browsers;
    for (const platform::ProcessInfo& process : processes) {
        const std::string_view name = browserOf(process.executable);
        if (name.empty()) continue;
        browserByPid.emplace(process.pid, name);
        browsers.push_back(&process);
    }
    std::ranges::sort(browsers, {}, &platform::ProcessInfo::pid);
    std::vector<std::string> names;
    for (const platform::ProcessInfo* process : browsers) {
        const std::string_view name = browserByPid.at(process->pid);
        const auto parent = browserByPid.find(process->parent);
        if (parent == browserByPid.end() || parent->second != name) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> runningBrowserNames() {
    // Like the workspace, only this user's applications; another user's browser holds none of our caches.
    std::vector<platform::ProcessInfo> own = platform::runningProcesses();
    std::erase_if(own, [user = ::getuid()](const platform::ProcessInfo& p) { return p.user != user; });
    return browserNamesAmong(own);
}

}  // namespace vastrel::Scanner
