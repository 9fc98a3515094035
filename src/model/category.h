// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/results.h"

namespace vastrel {

namespace fs = std::filesystem;

enum class CategoryGroup { xcode, devTools, system, deep };

inline constexpr std::array<CategoryGroup, 4> allCategoryGroups{CategoryGroup::xcode, CategoryGroup::devTools,
                                                                CategoryGroup::system, CategoryGroup::deep};

// The raw value doubles as the group's title.
std::string_view rawValue(CategoryGroup group);
std::optional<CategoryGroup> categoryGroupFromRaw(std::string_view raw);

enum class AppMode { normal, advanced };

inline constexpr std::array<AppMode, 2> allAppModes{AppMode::normal, AppMode::advanced};

// The raw value is also the stored form of the mode preference.
std::string_view rawValue(AppMode mode);
std::optional<AppMode> appModeFromRaw(std::string_view raw);

// Everything inside `paths` (the folders themselves stay), minus `excluding` and what lies below.
// Each folder is reached from `base` (the home, for the home's records) when it lies below it,
// else from "/", without passing a link.
struct ContentsKind {
    std::vector<fs::path> paths;
    std::vector<fs::path> excluding;
    fs::path base = {};
    // The owning tool's own clean, run first when set: none, or why it failed (then nothing else is
    // removed). Whatever it leaves inside `paths` is removed after it.
    std::function<std::optional<std::string>()> ownClean = {};
    // Folders inside that their owner (the user) made read-only are made writable before the removal.
    bool unlockFolders = false;
};

// The items `find` returns, looked for afresh at every scan and every clean. A clean reaches each
// item from the longest of `roots` that holds it, never following a link on the way; with no
// roots, from "/". An item under none of them is not removed. With `countFiles`, a scan counts the
// files inside the items, as a folder record does, rather than the items. `locations` are the
// folders it looks in (`reveal` when empty); one that lies behind a link is reported.
struct EntriesKind {
    std::vector<fs::path> reveal;
    std::function<std::vector<fs::path>()> find;
    std::vector<fs::path> roots = {};
    bool countFiles = false;
    std::vector<fs::path> locations = {};
    // In a folder other users share: at any depth, what another user than this one owns stays, and so
    // does every socket (a running process is reached through it), with the folders holding either.
    std::optional<uid_t> onlyOwnedBy = std::nullopt;
};

// Measured and cleaned entirely by the category's own closures. `targets`, when set, lists what
// `clean` would remove now, so a preview shows the same items.
struct CustomKind {
    std::vector<fs::path> reveal;
    std::function<Measurement()> measure;
    std::function<CleanOutcome()> clean;
    std::function<std::vector<fs::path>()> targets = {};
    // What the category's own tool removes when it cleans (folders and files), listed afresh: the
    // tool runs only when nothing in them is to stay: none of `excluding` (the kept paths), no
    // protected name at any depth, no other mount, no folder that cannot be read.
    std::function<std::vector<fs::path>()> toolPlaces = {};
    std::vector<fs::path> excluding = {};
};

using CleanKind = std::variant<ContentsKind, EntriesKind, CustomKind>;

// Which items the "untouched for N days" setting holds back: none, project build folders (by their
// project's last change) or loose items (by their own).
enum class AgeRule { none, projects, items };

// The lock files the tool that owns a category's items takes while it works on them, and that tool's
// name: while another process holds one, the category is in use, neither measured nor cleaned.
struct ToolLocks {
    std::string tool;
    std::vector<fs::path> files;
    // Places in use while a process of that name runs, for a tool that takes no lock on them.
    std::vector<fs::path> whileRunning = {};
    // Project build folders: one is in use while a process works in its project or has a file in it open.
    bool projects = false;
    // A store the tool keeps whole (Go's module cache): a lock anywhere in a folder makes all of it in use.
    bool wholeFolder = false;
};

// A panel of the window that shows the category beside its row.
enum class Panel { none, browsers };

struct CleanCategory {
    std::string id;
    CategoryGroup group = CategoryGroup::system;
    std::string name;
    std::string detail;
    std::string symbol;
    CleanKind kind;
    bool defaultOn = false;
    bool caution = false;
    bool advancedOnly = false;
    bool needsAdmin = false;
    // Whether what it cleans is on this machine at all (its tool installed, its folder made); none:
    // always. One that is absent is neither measured nor shown. Cheap: no child process.
    std::function<bool()> present = {};
    AgeRule ageRule = AgeRule::none;
    Panel panel = Panel::none;
    // Shown only while the simulator tool is installed, asked afresh: it may come or go while the window runs.
    bool needsSimulator = false;
    ToolLocks locks = {};

    // The kind's first list of folders, keeping those that exist, in order.
    std::vector<fs::path> revealURLs() const;
};

// The four flags as the record tables write them: defaultOn, caution, advancedOnly, needsAdmin.
namespace record_flags {
enum : unsigned { D = 1, C = 2, A = 4, P = 8 };
}

// The record's fields with its flags read from `flags` (a combination of record_flags).
CleanCategory makeCategory(std::string_view id, CategoryGroup group, std::string_view name, std::string_view symbol,
                           unsigned flags, std::string_view detail, CleanKind kind);

}  // namespace vastrel
