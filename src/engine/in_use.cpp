// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/in_use.h"

#include <unistd.h>

#include <algorithm>

#include "engine/keep_list.h"
#include "engine/kept_kind.h"
#include "platform/path.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

bool runsAs(const platform::ProcessUse& process, const std::string& tool) {
    // A tool that renames itself names its work after its own name ("npm install foo").
    return !tool.empty() && (process.name == tool || process.name.starts_with(tool + " "));
}

std::string toolOf(const ToolLocks& locks, const platform::ProcessUse& process) {
    return locks.tool.empty() ? process.name : locks.tool;
}

}  // namespace

InUseCheck::InUseCheck() : locks_(platform::heldLocks()), processes_(platform::processesOf(::getuid(), ::getpid())) {}

// A lock's file is known by its identity only: its path is found among the open files of the
// process that holds it (any process for a lock no process owns), and only those lying within
// `path` are asked about, so the lookup stays small.
std::optional<InUseItem> InUseCheck::lockWithin(const std::string& path, const ToolLocks& locks, bool firstEntry,
                                                std::vector<InUseItem>* all) const {
    if (locks_.empty()) return std::nullopt;
    for (const platform::ProcessUse& process : processes_) {
        const bool holds = std::any_of(locks_.begin(), locks_.end(), [&](const platform::HeldLock& l) {
            return l.pid == process.pid || l.pid <= 0;
        });
        if (!holds) continue;
        for (const platform::OpenFile& file : process.open) {
            if (!isWithin(file.target, path)) continue;
            const std::optional<platform::FileIdentity> id = platform::openFileIdentity(process.pid, file.fd);
            if (!id) continue;
            for (const platform::HeldLock& l : locks_) {
                if (l.major != id->major || l.minor != id->minor || l.inode != id->inode) continue;
                if (l.pid > 0 && l.pid != process.pid) continue;
                std::string item = path;
                if (firstEntry) {
                    const std::string_view below = *relativeTo(file.target, path);
                    if (!below.empty()) item = joinedPath(path, below.substr(0, below.find('/')));
                }
                InUseItem used{item, toolOf(locks, process), l.pid > 0 ? l.pid : process.pid};
                if (!all) return used;
                if (std::none_of(all->begin(), all->end(), [&](const InUseItem& u) { return u.path == item; }))
                    all->push_back(std::move(used));
                break;
            }
        }
    }
    return std::nullopt;
}

std::optional<InUseItem> InUseCheck::user(const std::string& path, const ToolLocks& locks) const {
    if (std::optional<InUseItem> locked = lockWithin(path, locks, false, nullptr)) return locked;
    for (const fs::path& place : locks.whileRunning)
        if (NormalPath(place).text() == path)
            for (const platform::ProcessUse& p : processes_)
                if (runsAs(p, locks.tool)) return InUseItem{path, locks.tool, p.pid};
    if (!locks.projects) return std::nullopt;
    const std::string project = fs::path(path).parent_path().string();
    for (const platform::ProcessUse& p : processes_) {
        if (!p.cwd.empty() && isWithin(p.cwd, project)) return InUseItem{path, p.name, p.pid};
        for (const platform::OpenFile& file : p.open)
            if (isWithin(file.target, path)) return InUseItem{path, p.name, p.pid};
    }
    return std::nullopt;
}

std::vector<InUseItem> InUseCheck::usedBelow(const std::string& root, const ToolLocks& locks) const {
    std::vector<InUseItem> used;
    lockWithin(root, locks, true, &used);
    for (const fs::path& place : locks.whileRunning)
        if (isWithin(NormalPath(place).text(), root))
            if (std::optional<InUseItem> running = user(NormalPath(place).text(), {locks.tool, {}, {place}}))
                used.push_back(std::move(*running));
    return used;
}

CleanKind withoutInUse(const CleanCategory& category, std::shared_ptr<const InUseCheck> check,
                       std::shared_ptr<std::vector<InUseItem>> found) {
    CleanKind kind = category.kind;
    if (const auto* contents = std::get_if<ContentsKind>(&kind)) {
        KeepList busy;
        for (const fs::path& root : contents->paths)
            for (InUseItem& used : check->usedBelow(NormalPath(root).text(), category.locks)) {
                busy.push_back(used.path);
                found->push_back(std::move(used));
            }
        // Left alone the way a kept path is: excluded, and the tool that would take it held back.
        return withKept(std::move(kind), busy);
    }
    if (auto* entries = std::get_if<EntriesKind>(&kind); entries && entries->find)
        entries->find = [find = std::move(entries->find), check, found, locks = category.locks] {
            found->clear();
            std::vector<fs::path> free;
            for (fs::path& item : find()) {
                if (std::optional<InUseItem> used = check->user(NormalPath(item).text(), locks))
                    found->push_back(std::move(*used));
                else
                    free.push_back(std::move(item));
            }
            return free;
        };
    return kind;
}

std::string inUseItemText(const InUseItem& item) {
    return "in use by " + item.tool + (item.pid > 0 ? " (pid " + std::to_string(item.pid) + ")" : "");
}

}  // namespace vastrel::Scanner
