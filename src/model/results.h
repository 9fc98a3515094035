// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vastrel {

// A category's location that lies behind a symbolic link, so it was neither measured nor cleaned:
// the link met on the way there and what it points to.
struct LinkedLocation {
    std::string path;
    std::string target;
    friend bool operator==(const LinkedLocation&, const LinkedLocation&) = default;
};

// An item left in place because a tool or a process uses it now: "in use by TOOL (pid N)".
struct InUseItem {
    std::string path;
    std::string tool;
    int pid = 0;  // 0 when the lock names no process
    friend bool operator==(const InUseItem&, const InUseItem&) = default;
};

// A file with several hard links, of which a measurement met fewer than it has: removing what was
// measured leaves it on disk, so its bytes are not in the figure, though a clean of more may free it.
struct LinkedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t links = 0;  // its hard links
    std::uint32_t seen = 0;   // of them, those the measurement met
    std::int64_t bytes = 0;
    friend bool operator==(const LinkedFile&, const LinkedFile&) = default;
};

// The partly linked files of a measurement, ordered by device and inode. Shared, since figures are
// copied wherever they are shown, and compared by what they hold.
class PartlyLinked {
public:
    PartlyLinked() = default;
    explicit PartlyLinked(std::vector<LinkedFile> files)
        : files_(files.empty() ? nullptr : std::make_shared<const std::vector<LinkedFile>>(std::move(files))) {}
    const std::vector<LinkedFile>& files() const {
        static const std::vector<LinkedFile> none;
        return files_ ? *files_ : none;
    }
    friend bool operator==(const PartlyLinked& a, const PartlyLinked& b) { return a.files() == b.files(); }

private:
    std::shared_ptr<const std::vector<LinkedFile>> files_;
};

// Allocated bytes and the number of items that make them up. A walk that the system cut short
// (no descriptors or memory left) carries its reason: its figures are then too small to show.
struct Measurement {
    std::int64_t bytes = 0;
    std::int64_t items = 0;
    std::optional<std::string> failure;
    // Folders the walk could not read (no permission to list or search them): what they hold is
    // missing from the figures, which are then incomplete. `firstUnreadable` holds the first few
    // of them by path.
    std::int64_t unreadable = 0;
    std::vector<std::string> firstUnreadable;
    std::vector<LinkedLocation> notFollowed;
    PartlyLinked partlyLinked;
    // The tool holding a lock the category names, which `failure` then gives as the reason: it was
    // not measured, and is not cleaned, until that tool is done.
    std::optional<std::string> inUseBy;
    // Items left out of the figures because a tool or process uses them now.
    std::vector<InUseItem> inUse = {};
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

// How many unreadable folders a Measurement names by path.
inline constexpr std::size_t kUnreadableShown = 3;

namespace scan_state {
struct Done {
    std::int64_t bytes = 0;
    std::int64_t items = 0;
    // Folders that could not be read, so the figures are incomplete, and the first of them.
    std::int64_t unreadable = 0;
    std::string firstUnreadable;
    std::vector<LinkedLocation> notFollowed;
    PartlyLinked partlyLinked;
    // What the kept paths inside it hold, measured only when nothing else is left to free.
    std::int64_t kept = 0;
    // Items a tool or process used, left out of the figures.
    std::vector<InUseItem> inUse = {};
    friend bool operator==(const Done&, const Done&) = default;
};
struct Failed {
    std::string reason;
    friend bool operator==(const Failed&, const Failed&) = default;
};
struct Pending {
    friend bool operator==(const Pending&, const Pending&) = default;
};
struct Scanning {
    friend bool operator==(const Scanning&, const Scanning&) = default;
};
// Not measured because `tool` holds a lock the category names: it waits for a rescan.
struct InUse {
    std::string tool;
    friend bool operator==(const InUse&, const InUse&) = default;
};
}  // namespace scan_state

// Equal when the same case holds equal payloads (std::variant's own equality).
using ScanState =
    std::variant<scan_state::Done, scan_state::Failed, scan_state::Pending, scan_state::Scanning, scan_state::InUse>;

// One item a clean left in place, and why. `path` is empty when a whole command failed.
struct CleanFailure {
    std::string path;
    std::string reason;
    friend bool operator==(const CleanFailure&, const CleanFailure&) = default;
};

struct CleanOutcome {
    std::int64_t deleted = 0;
    // What the result message names: an item's last path component, or one line for a failed command.
    std::vector<std::string> failed;
    // Every item left in place with its full path and reason; a failed command lists what it kept.
    std::vector<CleanFailure> failures;
    // Items that stayed on purpose, neither removed nor failed: a folder holding a music or photo
    // library or another mount (everything else inside it went), with its full path and why.
    std::vector<CleanFailure> kept;
    // Locations behind a link, left alone.
    std::vector<LinkedLocation> notFollowed = {};
    // Items left in place because a tool or process used them just before the removal.
    std::vector<InUseItem> inUse = {};
    friend bool operator==(const CleanOutcome&, const CleanOutcome&) = default;
};

namespace Scanner {
// One installed simulator runtime.
struct Runtime {
    std::string identifier;
    std::string name;
    std::int64_t bytes = 0;
    friend bool operator==(const Runtime&, const Runtime&) = default;
};
}  // namespace Scanner

struct DiskInfo {
    std::int64_t total = 0;
    std::int64_t free = 0;
};

struct MemoryInfo {
    std::int64_t total = 0;
    std::int64_t used = 0;
};

}  // namespace vastrel
