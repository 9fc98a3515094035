// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/linux_locations.h"
#include "catalogue/platform_texts.h"
#include "devtools/containers.h"
#include "devtools/flatpak.h"
#include "engine/finders.h"
#include "model/category.h"
#include "platform/base_folders.h"
#include "privileged/admin_runner.h"
#include "privileged/deep_clean.h"
#include "privileged/linux_deep_clean.h"

namespace vastrel {

class Claims;

// What the categories run, and where those outside the home folder look. Tests pass fakes.
struct CatalogueTools {
    std::string simctl;
    DeepCleanFolders deep;
    AdminRunner admin;
    std::string go = {};                                // empty where Go is not installed
    Scanner::FlatpakTool flatpak = {};                  // its path empty where Flatpak is not installed
    std::optional<LinuxSystemPlaces> linuxSystem = {};  // none: the system's places are not looked at
    Scanner::ContainerTools containers = {};            // none: neither Podman nor Docker here
    std::string searchPath = {};                        // where the records' tools are looked for, as PATH
};

// The systems a record's places mean something on.
enum class Systems { macOS, gnuLinux, both };

// Which part of the catalogue a record belongs to, by what it needs to be built: the home folder,
// the Deep Clean folders, the Linux system's places, the container tools, the user's Flatpak.
enum class Scope { home, deep, linuxSystem, containers, flatpak };

// A tool that owns a category's folders and empties them itself where it is installed.
enum class OwnTool { none, go };

// Where a category's data also lives on Linux, below the base folders: added to its own places,
// never replacing them.
struct LinuxPlaces {
    std::vector<Place> folders;  // contents records and cache finders: folders whose entries go; projects: roots
    std::vector<Place> files;    // loose files that go too; the folders holding them stay
    std::vector<ProfilePlace> profiles;
    std::vector<std::string_view> extensions;  // installers, lower-case
    bool toolReleases = false;                 // installers: tools' release archives (.tar.gz, .tar.xz, .tgz)
};

// What a record's category is built from.
struct RecordContext {
    std::filesystem::path home;
    platform::BaseFolders bases;
    const CatalogueTools& tools;
    Platform words;
    const Claims* claims = nullptr;  // the home's places; none outside the home scope
};

// What a record's own builder makes: its kind, and whether it is on this machine (none: always;
// a record without a builder is here where one of the folders it looks in is).
struct Built {
    CleanKind kind;
    std::function<bool()> present = {};
};

// The lock files the tool that owns a category's items takes while it works on them, and its name
// as the window says it. Absolute paths lie on the system (below DeepCleanFolders::systemRoot), others
// below the home.
struct RecordLocks {
    std::string_view tool;
    std::vector<std::string_view> files = {};
    std::vector<std::string_view> whileRunning = {};  // below the home: in use while the tool runs
    bool projects = false;                            // see ToolLocks::projects
    bool wholeFolder = false;                         // see ToolLocks::wholeFolder
};

struct CategoryRecord;
using RecordBuilder = Built (*)(const CategoryRecord& record, const RecordContext& context);
using Finder = std::vector<std::filesystem::path> (*)(const std::filesystem::path& home,
                                                      const Scanner::MoreLocations& more);

// Every fact the product has about one category. A record without `build` or `find` empties its
// folders; one with `find` looks for its items afresh; one with `build` makes its kind itself.
struct CategoryRecord {
    int number;  // its place in the catalogue order
    std::string_view id;
    CategoryGroup group;
    std::string_view name;
    std::string_view linuxName = {};  // empty: the same
    std::string_view symbol;
    unsigned flags;                     // record_flags
    std::string_view detail;            // in macOS words
    std::string_view linuxDetail = {};  // in Linux words; empty: the same
    Systems systems = Systems::both;
    Scope scope = Scope::home;
    // Below the home unless absolute, in macOS terms: the folders emptied, or where a finder looks.
    std::vector<std::string_view> places = {};
    std::vector<std::string_view> excluding = {};
    std::vector<std::string_view> claims = {};  // below the home: what it owns beside its places
    LinuxPlaces linuxPlaces = {};
    Finder find = nullptr;
    std::vector<std::filesystem::path> (*ownPlaces)() = nullptr;  // where the finder looks of itself
    RecordBuilder build = nullptr;
    // Commands whose presence on the PATH shows the category even before any of its folders exists.
    std::vector<std::string_view> tools = {};
    OwnTool ownTool = OwnTool::none;
    AgeRule ageRule = AgeRule::none;
    Panel panel = Panel::none;
    bool needsSimulator = false;  // measured and cleaned through the simulator tool
    RecordLocks locks = {};       // while one is held, the category is in use
};

// Every record, in catalogue order: the ones every system has and those only macOS has.
const std::vector<CategoryRecord>& categoryRecords();
// The record `id`, or null.
const CategoryRecord* recordOf(std::string_view id);
// Whether the record looks anywhere on `platform`.
bool looksOn(const CategoryRecord& record, Platform platform);

// `relative` below `home`; an absolute path replaces the home when appended, so it is kept as it is.
std::vector<std::filesystem::path> underHome(const std::filesystem::path& home,
                                             const std::vector<std::string_view>& relative);

}  // namespace vastrel
