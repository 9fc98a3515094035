#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vastrel::platform {

// True inside a sandbox that keeps the process out of the home folder: the app sandbox, which
// announces itself with APP_SANDBOX_CONTAINER_ID, or a Flatpak sandbox granted no writable home
// (as /.flatpak-info says); read on first use.
bool isSandboxed();

// Whether a Flatpak sandbox described by `info` (the text of /.flatpak-info; none outside Flatpak)
// lacks a writable home: its [Context] filesystems list neither home nor host, read-write.
bool flatpakWithoutHome(const std::optional<std::string>& info);

// The executable `name` as a shell would find it in the folders of `searchPath` (a PATH value; empty
// entries are skipped rather than taken for the working folder), without starting anything; empty when none.
std::string findExecutable(std::string_view name, std::string_view searchPath);
// The same in this process's PATH, or Debian's default one when it is unset.
std::string findExecutable(std::string_view name);

}  // namespace vastrel::platform
