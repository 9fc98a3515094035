// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace vastrel::platform {

// True inside a sandbox that keeps the process out of the home folder: the app sandbox, which
// announces itself with APP_SANDBOX_CONTAINER_ID, or a Flatpak sandbox granted no writable home
// (as /.flatpak-info says); read on first use.
bool isSandboxed();

// Whether a Flatpak sandbox described by `info` (the text of /.flatpak-info; none outside Flatpak)
// lacks a writable home: its [Context] filesystems list neither home nor host, read-write.
bool flatpakWithoutHome(const std::optional<std::string>& info);


}  // namespace vastrel::platform
