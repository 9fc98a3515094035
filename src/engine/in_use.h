// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/category.h"
#include "model/results.h"
#include "platform/process_use.h"

namespace vastrel::Scanner {

// What is locked and what the user's processes work in or hold open, read from /proc once (per
// scan, and again just before a clean) and asked for every category.
class InUseCheck {
public:
    // Reads the lock table and the user's own processes, leaving this process out.
    InUseCheck();
    InUseCheck(std::vector<platform::HeldLock> locks, std::vector<platform::ProcessUse> processes);

    // Who uses the item `path` now: a lock on a file at or below it (through the open files of the
    // process holding it), a process of `locks.tool`'s name while the item is one of
    // `locks.whileRunning`, and with `locks.projects` a process working in its project (the folder
    // holding it) or holding a file in it open. None when it is free.
    std::optional<InUseItem> user(const std::string& path, const ToolLocks& locks) const;

    // The items a folder kind's `root` holds that are in use, each the entry of the root on the way
    // down to what is locked (or the root itself, and always with `locks.wholeFolder`).
    std::vector<InUseItem> usedBelow(const std::string& root, const ToolLocks& locks) const;

private:
    std::optional<InUseItem> lockWithin(const std::string& path, const ToolLocks& locks, bool firstEntry,
                                        std::vector<InUseItem>* all) const;

    // A path a process has open (fd >= 0) or works in (fd -1), sorted by path, so what lies within
    // an item is found by a search rather than by reading every process for every item.
    struct Use {
        std::string path;
        std::size_t process = 0;
        int fd = -1;
    };
    // Calls `each` for every use at or below `path` until it returns true; whether one did.
    template <typename Each>
    static bool anyWithin(const std::vector<Use>& uses, const std::string& path, Each each);

    std::vector<platform::HeldLock> locks_;
    std::vector<platform::ProcessUse> processes_;
    std::vector<Use> open_;
    std::vector<Use> cwd_;
    // Each process's name, read on first need: few are ever named. Shared by the scan's threads.
    const std::string& nameOf(std::size_t process) const;
    mutable std::mutex namesMutex_;
    mutable std::vector<std::optional<std::string>> names_;
};

// `category`'s kind without the items in use now, by `check`: a folder kind excludes them at once
// (and leaves its tool's own clean out while it does), a finder's items are left out as it finds
// them. Each item left out is added to `found`. A kind cleaned by its own closure stays as it is.
CleanKind withoutInUse(const CleanCategory& category, std::shared_ptr<const InUseCheck> check,
                       std::shared_ptr<std::vector<InUseItem>> found);

// How an item in use is told: "in use by cargo (pid 4242)".
std::string inUseItemText(const InUseItem& item);

}  // namespace vastrel::Scanner
