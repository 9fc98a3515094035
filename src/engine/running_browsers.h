// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace vastrel::Scanner {

struct BrowserRow {
    std::string_view key;  // a bundle identifier, or an executable's file name on Linux
    std::string_view name;
};

// Bundle identifier -> display name, matched exactly, in the workspace's sense (macOS).
inline constexpr std::array<BrowserRow, 8> runningBrowserTable{{
    {"com.apple.Safari", "Safari"},
    {"com.google.Chrome", "Chrome"},
    {"com.brave.Browser", "Brave"},
    {"com.microsoft.edgemac", "Edge"},
    {"company.thebrowser.Browser", "Arc"},
    {"org.mozilla.firefox", "Firefox"},
    {"com.operasoftware.Opera", "Opera"},
    {"com.vivaldi.Vivaldi", "Vivaldi"},
}};

// Executable file name -> the same display names, for Linux. Launcher scripts are listed for the case where
// only the process name can be read. Safari and Arc have no Linux build.
inline constexpr std::array<BrowserRow, 13> linuxBrowserExecutables{{
    {"chrome", "Chrome"},
    {"google-chrome", "Chrome"},
    {"brave", "Brave"},
    {"brave-browser", "Brave"},
    {"msedge", "Edge"},
    {"microsoft-edge", "Edge"},
    {"firefox", "Firefox"},
    {"firefox-esr", "Firefox"},
    {"firefox-bin", "Firefox"},
    {"opera", "Opera"},
    {"vivaldi", "Vivaldi"},
    {"vivaldi-bin", "Vivaldi"},
    {"vivaldi-stable", "Vivaldi"},
}};

// The display names of the browsers among `processes`, one per running application: a browser process
// counts only when its parent is not a process of the same browser, so helper processes add nothing while
// two separately started instances give the name twice. Ordered by process id, standing in for the
// workspace's order.
std::vector<std::string> browserNamesAmong(const std::vector<platform::ProcessInfo>& processes);

// The known browsers the current user is running, from /proc.
std::vector<std::string> runningBrowserNames();

}  // namespace vastrel::Scanner
