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

// An empty tool matches nothing. The space matters: "npm" matches "npm install foo" but not
// "npmx".
bool runsAs(const std::string& name, const std::string& tool) {
    // A tool that renames itself names its work after its own name ("npm install foo").
    return !tool.empty() && (name == tool || name.starts_with(tool + " "));
}

}  // namespace

// Locks and processes are read once, here; process names and file identities are asked for later,
// when a question needs them.
InUseCheck::InUseCheck() : InUseCheck(platform::heldLocks(), platform::processesOf(::getuid(), ::getpid())) {}

// `names_` takes its size from `processes_` after the move, so the class must declare `processes_`
// before `names_`.
InUseCheck::InUseCheck(std::vector<platform::HeldLock> locks, std::vector<platform::ProcessUse> processes)
    : locks_(std::move(locks)), processes_(std::move(processes)), names_(processes_.size()) {
    // Each Use refers to its process by index, so `processes_` must keep its order from here on.
    for (std::size_t i = 0; i < processes_.size(); ++i) {
        if (!processes_[i].cwd.empty()) cwd_.push_back({processes_[i].cwd, i});
        for (const platform::OpenFile& file : processes_[i].open) open_.push_back({file.target, i, file.fd});
    }
    const auto byPath = [](const Use& a, const Use& b) { return a.path < b.path; };
    // anyWithin searches by bisection, which needs both lists sorted by path.
    std::sort(open_.begin(), open_.end(), byPath);
    std::sort(cwd_.begin(), cwd_.end(), byPath);
}

// The path itself, then what lies below it: "P/…" sorts between "P/" and "P0" ('0' follows '/').
template <typename Each>
bool InUseCheck::anyWithin(const std::vector<Use>& uses, const std::string& path, Each each) {
    // Two searches are needed because other names can sort between a path and its contents:
    // "/a/b-old" comes after "/a/b" but before "/a/b/c", as '-' precedes '/'.
    const auto from = [&](const std::string& key) {
        return std::lower_bound(uses.begin(), uses.end(), key,
                                [](const Use& u, const std::string& k) { return u.path < k; });
    };
    for (auto it = from(path); it != uses.end() && it->path == path; ++it)
        if (each(*it)) return true;
    const std::string below = path == "/" ? path : path + "/";
    for (auto it = from(below); it != uses.end() && it->path.starts_with(below); ++it)
        if (each(*it)) return true;
    return false;
}

// A lock's file is known by its identity only: its path is found among the open files of the
// process that holds it (any process for a lock no process owns), and only those lying within
// `path` are asked about, so the lookup stays small.
std::optional<InUseItem> InUseCheck::lockWithin(const std::string& path, const ToolLocks& locks, bool firstEntry,
                                                std::vector<InUseItem>* all) const {
    if (locks_.empty()) return std::nullopt;
    std::optional<InUseItem> first;
    anyWithin(open_, path, [&](const Use& use) {
        const platform::ProcessUse& process = processes_[use.process];
        const auto heldBy = [&](const platform::HeldLock& l) { return l.pid == process.pid || l.pid <= 0; };
        // Spares the identity lookup for open files of processes that could not hold any of the
        // locks.
        if (std::none_of(locks_.begin(), locks_.end(), heldBy)) return false;
        const std::optional<platform::FileIdentity> id = platform::openFileIdentity(process.pid, use.fd);
        if (!id) return false;
        for (const platform::HeldLock& l : locks_) {
            // An inode number is unique only within its device, so major and minor must match as
            // well.
            if (!heldBy(l) || l.major != id->major || l.minor != id->minor || l.inode != id->inode) continue;
            std::string item = path;
            if (firstEntry) {
                // anyWithin passes only paths at or below `path`, so the result is dereferenced
                // unchecked. With `path` "/c" and an open "/c/x/y.lock", `below` is "x/y.lock" and
                // the item becomes "/c/x".
                const std::string_view below = *relativeTo(use.path, path);
                if (!below.empty()) item = joinedPath(path, below.substr(0, below.find('/')));
            }
            // A lock without an owner is reported with the pid of the process that has the file
            // open.
            InUseItem used{item, locks.tool.empty() ? nameOf(use.process) : locks.tool,
                           l.pid > 0 ? l.pid : process.pid};
            // Without `all` the first match ends the search. With it, returning false moves on to
            // the next open file, each item is listed once, and `first` stays empty.
            if (!all) {
                first = std::move(used);
                return true;
            }
            if (std::none_of(all->begin(), all->end(), [&](const InUseItem& u) { return u.path == item; }))
                all->push_back(std::move(used));
            return false;
        }
        return false;
    });
    return first;
}

// Names are looked up on first use and kept. The reference outlives the lock because a filled slot
// is not written again and the vector keeps its size.
const std::string& InUseCheck::nameOf(std::size_t process) const {
    const std::lock_guard lock(namesMutex_);
    if (!names_[process]) names_[process] = platform::processName(processes_[process].pid);
    return *names_[process];
}

// Locks are asked about first, then running tools, then, for projects only, working folders and
// open files; the first answer wins.
std::optional<InUseItem> InUseCheck::user(const std::string& path, const ToolLocks& locks) const {
    if (std::optional<InUseItem> locked = lockWithin(path, locks, false, nullptr)) return locked;
    for (const fs::path& place : locks.whileRunning)
        if (NormalPath(place).text() == path)
            for (std::size_t i = 0; i < processes_.size(); ++i)
                if (runsAs(nameOf(i), locks.tool)) return InUseItem{path, locks.tool, processes_[i].pid};
    if (!locks.projects) return std::nullopt;
    std::optional<InUseItem> found;
    const auto take = [&](const Use& use) {
        found = InUseItem{path, nameOf(use.process), processes_[use.process].pid};
        return true;
    };
    // Working folders are matched against the parent, open files against the item itself. For
    // "/p/app/build", a process working in "/p/app/src" counts as a user, but one that merely has
    // "/p/app/src/a.c" open does not.
    if (anyWithin(cwd_, fs::path(path).parent_path().string(), take) || anyWithin(open_, path, take)) return found;
    return std::nullopt;
}

std::vector<InUseItem> InUseCheck::usedBelow(const std::string& root, const ToolLocks& locks) const {
    std::vector<InUseItem> used;
    // Unless the folder counts as a whole, each lock is charged to the entry directly inside
    // `root` that holds it, so the other entries stay free.
    lockWithin(root, locks, !locks.wholeFolder, &used);
    for (const fs::path& place : locks.whileRunning)
        if (isWithin(NormalPath(place).text(), root))
            if (std::optional<InUseItem> running = user(NormalPath(place).text(), {locks.tool, {}, {place}}))
                used.push_back(std::move(*running));
    return used;
}

// Contents are checked now, once; entries are checked whenever their finder runs. Other kinds come
// back unchanged.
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
    // The old finder is moved into the closure before the new one replaces it, so the call to
    // find() inside does not recurse. The shared pointers keep `check` and `found` alive as long
    // as the finder.
    if (auto* entries = std::get_if<EntriesKind>(&kind); entries && entries->find)
        entries->find = [find = std::move(entries->find), check, found, locks = category.locks] {
            // Each run starts the list afresh, so items from an earlier scan do not pile up.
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

// Tool "npm" with pid 42 gives "in use by npm (pid 42)"; a pid of zero or less leaves out the
// bracket.
std::string inUseItemText(const InUseItem& item) {
    return "in use by " + item.tool + (item.pid > 0 ? " (pid " + std::to_string(item.pid) + ")" : "");
}

}  // namespace vastrel::Scanner
