// SPDX-License-Identifier: GPL-3.0-or-later
// A category is offered only where it can hold something here: where one of its folders is, or one of
// its commands is on the PATH; the system's own where their folder (and tool) is; the Trash on
// external disks where a mounted disk holds the user's Trash folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "catalogue/catalogue.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// One row of the table in the test below. The lines of tree use buildTree's form: "d path" makes a
// folder, "f path 10" a file of 10 bytes. Since here is compared for equality, a row fails on a
// category offered too many just as on one that is missing.
struct Case {
    const char* name;
    std::vector<std::string> tree;   // below the fixture: "home/…" the home, "system/…" the system's folders
    std::vector<std::string> tools;  // commands on the PATH
    std::set<std::string> here;      // every category offered
};

// The fixture's mount table: one disk mounted below the volume folders, and the root file system.
void writeMounts(const fs::path& root) {
    // An output stream creates the file but not its folder, so system has to exist before this is
    // called.
    std::ofstream out(root / "system/mountinfo");
    // The layout is that of Linux's mountinfo: the fifth field is the mount point, and the file
    // system type follows the lone dash. Only system/media/USB is listed as a volume, so a Trash
    // below system/media/Old lies on no mounted disk.
    out << "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        << "40 25 8:17 / " << (root / "system/media/USB").string() << " rw - vfat /dev/sdb1 rw\n";
}

// Gives the ids of the categories offered for a fixture whose tree is already built. The tools,
// folders and mount table handed to the catalogue lie below root, so what the machine running the
// test has installed should not change the answer.
std::set<std::string> offeredIn(const fs::path& root, const std::vector<std::string>& tools) {
    const fs::path bin = root / "bin";
    test::makeFolder(bin);
    // The scripts do nothing but succeed; a row needs a command to be there, not to work.
    for (const std::string& t : tools) test::writeScript(bin / t, "exit 0\n");
    // A row with an empty tree has neither folder yet, and the mount table is written into system.
    test::makeFolder(root / "home");
    test::makeFolder(root / "system");
    writeMounts(root);
    // The user id is the one the test puts into the Trash folder names, so both have to come from
    // getuid.
    DeepCleanFolders deep = test::deepFoldersIn(root / "system", ::getuid());
    deep.userTempFolder = root / "system/temp";  // none unless the case makes it
    // These four are set by position: journal, core dumps, snaps, Flatpak. Swapping two would make
    // a row's folder offer another category.
    LinuxSystemPlaces linux{root / "system/journal", root / "system/coredump", root / "system/snaps",
                            root / "system/flatpak"};
    CatalogueTools catalogueTools{.simctl = (bin / "simctl").string(), .deep = deep, .admin = {}};
    // Commands are looked for in the fixture's bin alone; with the real PATH, an installed cargo
    // would be offered in the "nothing" row.
    catalogueTools.searchPath = bin.string();
    // Gives the full path of a command the row lists, and an empty string for one it doesn't. With
    // tools {"go"}, has("go") is root/bin/go and has("snap") is empty.
    const auto has = [&](const char* tool) {
        return std::find(tools.begin(), tools.end(), tool) != tools.end() ? (bin / tool).string() : std::string();
    };
    catalogueTools.go = has("go");
    catalogueTools.flatpak.path = has("flatpak");
    linux.journalctl = has("journalctl");
    linux.snap = has("snap");
    // Flatpak's path is set twice, here for the system's installation and above in the catalogue's
    // own tools; rows exist for both.
    linux.flatpak.path = has("flatpak");
    // This stores a copy, so the tool paths must be filled in before it.
    catalogueTools.linuxSystem = linux;
    // Without podman the field stays unset rather than holding a tool with an empty path.
    if (!has("podman").empty()) catalogueTools.containers.podman = Scanner::ContainerTool{has("podman")};
    std::set<std::string> offered;
    for (const CleanCategory& c : allCategories(root / "home", catalogueTools, Platform::gnuLinux))
        if (existsHere(c)) offered.insert(c.id);
    return offered;
}

TEST(Presence, EveryCategoryIsOfferedByItsOwnFolderOrTool) {
    // For user id 1000 this is .Trash-1000, the per-user Trash folder name at the top of a mounted
    // disk.
    const std::string trash = ".Trash-" + std::to_string(::getuid());
    // One folder may offer two categories: making .cache/pip also makes .cache, hence dotcache
    // beside pip, and Downloads counts for both installers and buildfolders. Rows expecting
    // nothing show what is not enough, such as snaps without the snap command.
    const std::vector<Case> cases{
        {"nothing", {}, {}, {}},
        {"macOS folders", {"d home/Library/Caches/Homebrew", "d home/Library/Developer/Xcode/DerivedData"}, {}, {}},
        {"an unknown command", {}, {"xcodebuild"}, {}},
        {"SwiftPM's cache", {"d home/.cache/org.swift.swiftpm"}, {}, {"swiftpm", "dotcache"}},
        {"swift", {}, {"swift"}, {"swiftpm"}},
        {"Gradle's caches", {"d home/.gradle/caches"}, {}, {"gradle"}},
        {"gradle", {}, {"gradle"}, {"gradle"}},
        {"an Android system image", {"d home/Android/Sdk/system-images"}, {}, {"android"}},
        {"an AVD", {"d home/.android/avd"}, {}, {"android"}},
        {"the emulator", {}, {"emulator"}, {"android"}},
        {"the cache folder", {"d home/.cache"}, {}, {"dotcache"}},
        {"a project folder", {"d home/src"}, {}, {"buildfolders"}},
        {"npm's cache", {"d home/.npm/_cacache"}, {}, {"npm"}},
        {"npm's logs", {"d home/.npm/_logs"}, {}, {"npm"}},
        {"pnpm", {}, {"pnpm"}, {"npm"}},
        {"Homebrew's cache", {"d home/.cache/Homebrew"}, {}, {"brew", "dotcache"}},
        {"brew", {}, {"brew"}, {"brew"}},
        {"pip's cache", {"d home/.cache/pip"}, {}, {"pip", "dotcache"}},
        {"pip3", {}, {"pip3"}, {"pip"}},
        {"Cargo's registry", {"d home/.cargo/registry/cache"}, {}, {"cargo"}},
        {"Cargo's registry index", {"d home/.cargo/registry/index"}, {}, {"cargo"}},
        {"Cargo's installed tools", {"d home/.cargo/bin"}, {}, {}},
        {"cargo", {}, {"cargo"}, {"cargo"}},
        {"Go's modules", {"d home/go/pkg/mod"}, {}, {"go"}},
        {"go", {}, {"go"}, {"go"}},
        {"Maven's repository", {"d home/.m2/repository"}, {}, {"maven"}},
        {"mvn", {}, {"mvn"}, {"maven"}},
        {"podman", {}, {"podman"}, {"containers", "unusedimages"}},
        {"a Chrome profile", {"d home/.config/google-chrome/Default"}, {}, {"browsers"}},
        {"Firefox's cache", {"d home/.cache/mozilla/firefox"}, {}, {"browsers", "dotcache"}},
        {"an app's cache", {"f home/.config/Code/Cache/Cache_Data/data_0 10"}, {}, {"electron"}},
        {"an app's empty cache", {"d home/.config/Code/Cache"}, {}, {}},
        {"a config folder without caches", {"d home/.config/git"}, {}, {}},
        {"a Flatpak app's cache", {"d home/.var/app/com.slack.Slack/config/Slack"}, {}, {"electron"}},
        {"Downloads", {"d home/Downloads"}, {}, {"installers", "buildfolders"}},
        {"the Trash", {"d home/.local/share/Trash/files"}, {}, {"trash"}},
        {"the user's Flatpak without the tool", {"d home/.local/share/flatpak"}, {}, {}},
        {"the user's Flatpak", {"d home/.local/share/flatpak"}, {"flatpak"}, {"flatpakunused"}},
        {"an external disk without a Trash", {"d system/media/USB"}, {}, {}},
        {"an external disk's Trash", {"d system/media/USB/" + trash}, {}, {"externaltrash"}},
        {"the shared Trash of an external disk",
         {"d system/media/USB/.Trash/" + std::to_string(::getuid())},
         {},
         {"externaltrash"}},
        {"a Trash folder on no disk", {"d system/media/Old/" + trash}, {}, {}},
        {"the temporary folder", {"d system/temp"}, {}, {"darwintemp"}},
        {"apt's downloads", {"d system/var/cache/apt/archives"}, {}, {"syscaches"}},
        {"the log folder", {"d system/var/log"}, {}, {"syslogs"}},
        {"the journal", {"d system/journal"}, {}, {"journal"}},
        {"core dumps", {"d system/coredump"}, {}, {"coredumps"}},
        {"snaps without snap", {"d system/snaps"}, {}, {}},
        {"snaps", {"d system/snaps"}, {"snap"}, {"snapdisabled"}},
        {"the system's Flatpak", {"d system/flatpak"}, {"flatpak"}, {"flatpaksystem"}},
    };
    // Collects the ids the rows expect, for the check after the loop: a new category for this
    // system fails there until a row names it.
    std::set<std::string> covered;
    for (const Case& c : cases) {
        // A new folder for each row, so nothing left by one can offer a category in the next.
        TempDir root;
        test::buildTree(root.path(), c.tree);
        EXPECT_EQ(offeredIn(root.path(), c.tools), c.here) << c.name;
        covered.insert(c.here.begin(), c.here.end());
    }
    // Every category this system can have is in the table.
    for (const CleanCategory& c : allCategories("/nonexistent-home", realTools(), Platform::gnuLinux))
        if (looksOn(*recordOf(c.id), Platform::gnuLinux)) EXPECT_TRUE(covered.contains(c.id)) << c.id;
}

}  // namespace
}  // namespace vastrel
