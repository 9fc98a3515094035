// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/results.h"
#include "privileged/admin_runner.h"
#include "privileged/deep_clean.h"

namespace vastrel {

// What the Deep Clean records look for, afresh at every call. Whatever cannot be read counts as
// empty, no symbolic link is followed below the given folders, and none of them throws.

// The folder a confstr `name` answers with, when the answer is an absolute path.
std::optional<std::filesystem::path> darwinFolder(int name);

// Mount points in the mount table lying strictly inside one of the volume folders, in the table's
// order, except those on the root file system's device.
std::vector<std::filesystem::path> externalVolumes(const DeepCleanFolders& folders);

// The user's Trash folders on those volumes: ".Trash-<uid>", then ".Trash/<uid>"; none behind a link.
std::vector<std::filesystem::path> externalTrashFolders(const DeepCleanFolders& folders);
// The direct entries of the user's Trash folders on those volumes: ".Trash-<uid>", then ".Trash/<uid>".
std::vector<std::filesystem::path> externalTrashItems(const DeepCleanFolders& folders);

// The top-level entries of `folder` last touched (see Scanner::lastTouched) more than `days` days
// before `now`, a folder only when all inside it was too, except links and the launchd sockets'
// folders; with `owner`, only that user's entries, and no socket or folder holding one.
std::vector<std::filesystem::path> oldItems(const std::filesystem::path& folder, int days,
                                            std::chrono::system_clock::time_point now,
                                            std::optional<uid_t> owner = std::nullopt);

// Everything directly inside the system logs folder and its subfolders, then the rotated logs and
// the ASL files of the log folder last touched over a day before the folders' clock, then the
// rotated logs directly inside its other subfolders (but the journal's).
std::vector<std::filesystem::path> systemLogItems(const DeepCleanFolders& folders);

// The downloaded package files of the package manager: its archives' ".deb" files and what its
// "partial" folder holds. The folders and apt's lock stay (the category's record names that lock:
// while apt holds it, the category is in use and not cleaned).
std::vector<std::filesystem::path> packageArchiveItems(const DeepCleanFolders& folders);

}  // namespace vastrel
