// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "engine/in_use.h"
#include "model/results.h"
#include "platform/directory.h"
#include "platform/mount_table.h"
#include "platform/open_folder.h"

namespace vastrel {

// What reaching a folder from its anchor came to.
struct Reached {
    platform::FileDescriptor fd;  // invalid when it could not be reached
    platform::EntryStat self;
    std::error_code error;               // why it could not be (errno values)
    std::optional<LinkedLocation> link;  // the link on the way, when the folder exists behind it
};

// The folders every location is reached from: "/" and the home folders the categories name. Each
// is opened once per scan, preview or clean and shared by all its categories (a scan measures
// them at once, so this is safe to share between threads). A home is taken as given, so a home
// moved elsewhere and linked back works; below an anchor no symbolic link is ever passed.
class Anchors {
public:
    Anchors() = default;
    Anchors(const Anchors&) = delete;
    Anchors& operator=(const Anchors&) = delete;

    // The folder `path` reached from `base` when it lies at or below it, else from "/", one
    // component at a time without passing a link (platform::openFolder, beneath the anchor).
    Reached open(const std::filesystem::path& path, const std::filesystem::path& base = {}) const;

    // The mount check shared by everything reached from these anchors: the mount table, where it is
    // needed, is read once for all of them.
    const platform::MountCheck& mounts() const { return mounts_; }
    // What is in use, read from /proc on first need and then shared by every category.
    std::shared_ptr<const Scanner::InUseCheck> inUse() const;

private:
    // Opened on first use; with the error when it cannot be.
    const platform::OpenedFolder& anchor(const std::string& path) const;

    mutable std::mutex mutex_;
    mutable std::map<std::string, platform::OpenedFolder, std::less<>> open_;
    platform::MountCheck mounts_;
    mutable std::once_flag inUseRead_;
    mutable std::shared_ptr<const Scanner::InUseCheck> inUse_;
};

}  // namespace vastrel
