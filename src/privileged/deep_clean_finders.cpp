// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/deep_clean_finders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

#include "engine/age_rule.h"
#include "engine/anchors.h"
#include "engine/root_paths.h"
#include "engine/run_command.h"
#include "platform/text.h"
#include "engine/tree_walk.h"
#include "platform/directory.h"
#include "platform/open_folder.h"
#include "platform/mount_table.h"
#include "platform/path.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;
using platform::DirectoryEntry;
using platform::EntryType;
using platform::FileDescriptor;

constexpr std::array<std::string_view, 2> kAslFolders{"asl", "DiagnosticMessages"};
// The systemd journal rotates its own files, and journald holds them open.
constexpr std::string_view kJournalFolder = "journal";

// A listing that fails part way counts as no listing at all.
std::vector<DirectoryEntry> listing(int fd) {
    std::vector<DirectoryEntry> entries;
    if (fd < 0 || !platform::readDirectory(fd, entries)) entries.clear();
    return entries;
}

// The listing's type where it gives one, else lstat's, so a link to a folder is no folder.
std::optional<bool> isFolder(int parent, const DirectoryEntry& entry) {
    if (entry.type != EntryType::unknown) return entry.type == EntryType::directory;
    struct stat st;
    if (!platform::statAt(parent, entry.name.c_str(), st)) return std::nullopt;
    return S_ISDIR(st.st_mode);
}

// Appends the entries of the folder `name` inside `parent`, unless it is a link or unreadable.
void appendEntries(int parent, const std::string& name, const fs::path& folder, std::vector<fs::path>& found) {
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    for (const DirectoryEntry& e : listing(fd.get())) found.push_back(folder / e.name);
}

// A system folder, reached from "/" without passing a link: one that lies behind a link is not listed.
FileDescriptor openSystemFolder(const fs::path& folder) { return Anchors().open(folder).fd; }

// A file moved, copied with its dates or unpacked here today keeps an old modification time; its
// status-change time says it arrived now.
std::chrono::system_clock::time_point touched(const struct stat& st) {
    return std::chrono::system_clock::from_time_t(Scanner::lastTouched(st));
}

// A socket, or a folder holding one directly: where a running session (tmux, an ssh or gpg agent)
// is reached, which may be older than a day and must outlive the clean.
bool isSessionRendezvous(int parent, const std::string& name, const struct stat& st) {
    if (S_ISSOCK(st.st_mode)) return true;
    if (!S_ISDIR(st.st_mode)) return false;
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    for (const DirectoryEntry& e : listing(fd.get())) {
        struct stat inner;
        if (platform::statAt(fd.get(), e.name.c_str(), inner) && S_ISSOCK(inner.st_mode)) return true;
    }
    return false;
}

// Finds whether anything below a folder was touched at or after a moment; stops looking once it has.
class RecentChangeFinder final : public TreeVisitor {
public:
    explicit RecentChangeFinder(std::chrono::system_clock::time_point cutoff) : cutoff_(cutoff) {}

    bool enterDirectory(int parent, std::string_view, const std::string& name) override {
        check(parent, name);
        return !found;
    }
    void visitEntry(int parent, std::string_view, const std::string& name, const platform::EntryStat*) override {
        if (!found) check(parent, name);
    }

    bool found = false;

private:
    void check(int parent, const std::string& name) {
        struct stat st;
        if (platform::statAt(parent, name.c_str(), st) && touched(st) >= cutoff_) found = true;
    }

    std::chrono::system_clock::time_point cutoff_;
};

// A folder is old only when nothing inside it was touched since the cutoff either: an app that
// writes into a folder it made days ago is still using it. A folder that cannot be read through
// counts as in use.
bool touchedSince(int parent, const std::string& name, std::chrono::system_clock::time_point cutoff) {
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    if (!fd.valid()) return true;
    RecentChangeFinder finder(cutoff);
    return walkTree(std::move(fd), name, finder) || finder.found;
}

std::vector<fs::path> oldItemsAt(int fd, const fs::path& folder, int days, std::chrono::system_clock::time_point now,
                                 std::optional<uid_t> owner) {
    const auto cutoff = now - std::chrono::seconds(86400) * days;
    std::vector<fs::path> found;
    for (const DirectoryEntry& e : listing(fd)) {
        struct stat st;
        if (!platform::statAt(fd, e.name.c_str(), st) || S_ISLNK(st.st_mode)) continue;
        // launchd keeps its sockets there for as long as the session lives, whatever their date.
        if (e.name.starts_with("com.apple.launchd") || (owner && st.st_uid != *owner)) continue;
        if (touched(st) >= cutoff) continue;
        // In the shared temporary folder, live sessions keep their sockets, launchd's or not.
        if (owner && isSessionRendezvous(fd, e.name, st)) continue;
        if (S_ISDIR(st.st_mode) && touchedSince(fd, e.name, cutoff)) continue;
        found.push_back(folder / e.name);
    }
    return found;
}

// Crash reports and diagnostics: the files at the top, and what lies directly inside each subfolder.
void appendDiagnostics(const fs::path& folder, std::vector<fs::path>& found) {
    FileDescriptor fd = openSystemFolder(folder);
    for (const DirectoryEntry& e : listing(fd.get())) {
        if (isFolder(fd.get(), e).value_or(false))
            appendEntries(fd.get(), e.name, folder / e.name, found);
        else
            found.push_back(folder / e.name);
    }
}

void appendOldAsl(int parent, const std::string& name, const fs::path& folder, std::chrono::system_clock::time_point now,
                  std::vector<fs::path>& found) {
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    for (fs::path& item : oldItemsAt(fd.get(), folder, 1, now, std::nullopt))
        if (item.extension() == ".asl") found.push_back(std::move(item));
}

// How long the rotation suffix at the end of `name` is: a dot and digits, maybe followed by a
// compression suffix, or a bare compression suffix; 0 for none. Read backwards by hand, in linear
// time: a regular expression recurses per character.
size_t rotationSuffix(std::string_view name) {
    size_t length = 0;
    for (std::string_view compressed : {".gz", ".bz2"})
        if (name.ends_with(compressed)) length = compressed.size();
    const std::string_view rest = name.substr(0, name.size() - length);
    const size_t dot = rest.find_last_not_of("0123456789");
    const bool numbered = dot != std::string_view::npos && dot + 1 < rest.size() && rest[dot] == '.';
    return numbered ? name.size() - dot : length;
}

// Rotated logs end in a dot and digits, maybe compressed, or in a bare compression suffix; live logs stay.
bool isRotatedLog(const std::string& name) { return rotationSuffix(name) > 0; }

// The live log a rotated name was rotated from: "history.log.1.gz" of "history.log".
std::string liveLogName(const std::string& rotated) {
    return rotated.substr(0, rotated.size() - rotationSuffix(rotated));
}

// Most services log into a folder of their own and rotate there (apt/history.log.1.gz). Names there
// are the services' own (a database's numbered binary logs, a log per client address), so a file
// counts as rotated only beside the live log it was rotated from.
void appendRotatedInside(int parent, const std::string& name, const fs::path& folder, std::vector<fs::path>& found) {
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    const std::vector<DirectoryEntry> entries = listing(fd.get());
    std::set<std::string> liveFiles;
    for (const DirectoryEntry& e : entries)
        if (!isFolder(fd.get(), e).value_or(true) && !isRotatedLog(e.name)) liveFiles.insert(e.name);
    for (const DirectoryEntry& e : entries)
        if (!isFolder(fd.get(), e).value_or(true) && isRotatedLog(e.name) && liveFiles.contains(liveLogName(e.name)))
            found.push_back(folder / e.name);
}

void appendRotatedLogs(const fs::path& folder, std::chrono::system_clock::time_point now, std::vector<fs::path>& found) {
    FileDescriptor fd = openSystemFolder(folder);
    std::vector<std::string> subfolders;
    for (const DirectoryEntry& e : listing(fd.get())) {
        if (isFolder(fd.get(), e).value_or(false)) {
            if (std::find(kAslFolders.begin(), kAslFolders.end(), e.name) != kAslFolders.end())
                appendOldAsl(fd.get(), e.name, folder / e.name, now, found);
            else if (e.name != kJournalFolder)
                subfolders.push_back(e.name);
        } else if (isRotatedLog(e.name)) {
            found.push_back(folder / e.name);
        }
    }
    for (const std::string& name : subfolders) appendRotatedInside(fd.get(), name, folder / name, found);
}

}  // namespace

std::optional<fs::path> darwinFolder(int name) {
    std::array<char, 1024> buffer{};
    if (::confstr(name, buffer.data(), buffer.size()) == 0) return std::nullopt;
    const std::string text = Scanner::toValidUTF8({buffer.data(), ::strnlen(buffer.data(), buffer.size())});
    if (!text.starts_with('/')) return std::nullopt;
    return fs::path(NormalPath(text).text());
}

std::vector<fs::path> externalVolumes(const DeepCleanFolders& folders) {
    const std::vector<platform::MountEntry> mounts = platform::readMountTable(folders.mountTable);
    std::optional<std::string> rootDevice;
    for (const platform::MountEntry& m : mounts)
        if (m.point == "/") rootDevice = m.device;  // the last mount on a point is the one in use
    const RootPaths volumeFolders(folders.volumeFolders);
    std::vector<fs::path> volumes;
    for (auto m = mounts.begin(); m != mounts.end(); ++m) {
        const bool inside = volumeFolders.place(m->point).has_value();
        const bool covered = std::any_of(m + 1, mounts.end(),
                                         [&](const platform::MountEntry& later) { return later.point == m->point; });
        if (inside && !covered && m->device != rootDevice) volumes.emplace_back(m->point);
    }
    return volumes;
}

// A volume's Trash folder, item by item: each trashed item in "files" and each description in
// "info" on its own, so that a description stays with an item that stays; anything else whole.
void appendTrash(int parent, const std::string& name, const fs::path& trash, std::vector<fs::path>& found) {
    FileDescriptor fd = platform::openFolder(parent, name, platform::OpenFlags::noLink).fd;
    if (!fd.valid()) return;
    for (const DirectoryEntry& e : listing(fd.get())) {
        if ((e.name == "files" || e.name == "info") && isFolder(fd.get(), e).value_or(false))
            appendEntries(fd.get(), e.name, trash / e.name, found);
        else
            found.push_back(trash / e.name);
    }
}

// Each of the user's Trash folders on the external volumes, open, with its path.
template <typename Visit>
void eachExternalTrash(const DeepCleanFolders& folders, Visit visit) {
    const std::string uid = std::to_string(folders.user);
    const std::string ownTrash = ".Trash-" + uid;
    for (const fs::path& volume : externalVolumes(folders)) {
        FileDescriptor volumeFd = openSystemFolder(volume);
        if (!volumeFd.valid()) continue;
        visit(volumeFd.get(), ownTrash, volume / ownTrash);
        FileDescriptor shared = platform::openFolder(volumeFd.get(), ".Trash", platform::OpenFlags::noLink).fd;
        if (shared.valid()) visit(shared.get(), uid, volume / ".Trash" / uid);
    }
}

std::vector<fs::path> externalTrashFolders(const DeepCleanFolders& folders) {
    std::vector<fs::path> found;
    eachExternalTrash(folders, [&found](int parent, const std::string& name, const fs::path& trash) {
        if (platform::openFolder(parent, name, platform::OpenFlags::noLink).valid()) found.push_back(trash);
    });
    return found;
}

std::vector<fs::path> externalTrashItems(const DeepCleanFolders& folders) {
    std::vector<fs::path> found;
    eachExternalTrash(folders, [&found](int parent, const std::string& name, const fs::path& trash) {
        appendTrash(parent, name, trash, found);
    });
    return found;
}

std::vector<fs::path> oldItems(const fs::path& folder, int days, std::chrono::system_clock::time_point now,
                               std::optional<uid_t> owner) {
    FileDescriptor fd = openSystemFolder(folder);
    return oldItemsAt(fd.get(), folder, days, now, owner);
}

std::vector<fs::path> systemLogItems(const DeepCleanFolders& folders) {
    std::vector<fs::path> found;
    appendDiagnostics(folders.systemLogs, found);
    appendRotatedLogs(folders.logFolder, folders.clock(), found);
    return found;
}

std::vector<fs::path> packageArchiveItems(const DeepCleanFolders& folders) {
    std::vector<fs::path> found;
    FileDescriptor fd = openSystemFolder(folders.packageArchives);
    for (const DirectoryEntry& e : listing(fd.get())) {
        if (e.name == "partial" && isFolder(fd.get(), e).value_or(false))
            appendEntries(fd.get(), e.name, folders.packageArchives / e.name, found);
        else if (e.name.ends_with(".deb") && !isFolder(fd.get(), e).value_or(true))
            found.push_back(folders.packageArchives / e.name);
    }
    return found;
}

}  // namespace vastrel
