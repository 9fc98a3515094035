// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/category.h"
#include "model/results.h"
#include "privileged/admin_runner.h"
#include "privileged/deep_clean.h"

namespace vastrel {

// Time Machine's local snapshots, through `tmutil`: macOS only, tested everywhere with a fake tool.

// The date names of the start-up volume's local snapshots as `tmutil` lists them; none when it fails.
std::vector<std::string> snapshotNames(const std::string& tmutil);

// The names in `tmutil listlocalsnapshots` output: each line starting with the Time Machine prefix once
// blanks are trimmed, without that prefix and ".local".
std::vector<std::string> parseSnapshotListing(std::string_view output);

// The space the snapshots are thought to hold (what only the system may still use on
// `startupVolume`, 0 when unreadable) and their number.
Measurement measureSnapshots(const std::string& tmutil, const std::filesystem::path& startupVolume);

// Deletes every snapshot whose name is a plain date with one administrator command.
CleanOutcome deleteSnapshots(const std::string& tmutil, const AdminRunner& admin);

// The snapshots' record kind: measured and deleted through `folders.tmutil`.
CleanKind snapshotsKind(const DeepCleanFolders& folders, const AdminRunner& admin);

}  // namespace vastrel
