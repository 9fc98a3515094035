// SPDX-License-Identifier: GPL-3.0-or-later
// Each system speaks of itself: the window's texts and the categories' details in the running
// system's words, the macOS wording kept as that system's table, and only the categories with a
// place here offered.
#include "catalogue/platform_texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>

#include "catalogue/catalogue.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

const std::regex kOtherSystems(
    R"(\bMac\b|macOS|Finder|System Settings|Safari|iCloud|Apple Mail|App Store|Time Machine|/var/folders|Library/)");

std::vector<CleanCategory> catalogueIn(Platform words) {
    // Whether this machine has Go, containers, Flatpak or a journal does not matter here.
    CatalogueTools tools = realTools();
    tools.go.clear();
    tools.flatpak = {};
    tools.linuxSystem.reset();
    tools.containers = {};
    return allCategories("/nonexistent-home", tools, words);
}

// The records made for macOS only, in catalogue order.
const std::vector<std::string> kMacOSOnly{"derived",    "devicesupport", "archives",      "xcodecaches",
                                          "simcaches",  "unavailablesims", "eraseallsims", "runtimes",
                                          "usercaches", "iosbackups",    "maildownloads", "logs",
                                          "darwincache", "tmsnapshots"};
bool macOSOnly(const CleanCategory& c) {
    return std::find(kMacOSOnly.begin(), kMacOSOnly.end(), c.id) != kMacOSOnly.end();
}

TEST(PlatformTexts, LinuxWordsNameNoOtherSystem) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const PlatformText& t : windowTexts()) shown.emplace_back(std::string(t.key), std::string(windowText(t.key)));
    // Every category that can be shown here, whether this machine holds what it cleans or not.
    for (const CleanCategory& c : catalogueIn(Platform::gnuLinux)) {
        if (macOSOnly(c)) continue;
        shown.emplace_back(c.id + " name", c.name);
        shown.emplace_back(c.id + " detail", c.detail);
    }
    for (const auto& [where, text] : shown) {
        EXPECT_FALSE(text.empty()) << where;
        EXPECT_FALSE(std::regex_search(text, kOtherSystems)) << where << ": " << text;
    }
}

// The wording written for macOS stays that system's, unchanged, and differs where Linux has its own.
TEST(PlatformTexts, MacOSKeepsItsOwnWording) {
    const struct {
        const char* key;
        const char* macOS;
        const char* gnuLinux;
    } cases[] = {
        {"scanning", "Scanning your Mac\u2026", "Scanning your computer\u2026"},
        {"alreadyClean", "Your Mac is already clean", "Your computer is already clean"},
        {"nosuchkey", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowText(c.key, Platform::macOS), c.macOS) << c.key;
        EXPECT_EQ(windowText(c.key, Platform::gnuLinux), c.gnuLinux) << c.key;
        EXPECT_EQ(windowText(c.key), c.gnuLinux) << c.key;
    }
    const std::vector<CleanCategory> mac = catalogueIn(Platform::macOS);
    std::vector<CleanCategory> linux = catalogueIn(Platform::gnuLinux);
    // Linux has records of its own; the others are the same records in the same order.
    std::erase_if(linux, [&](const CleanCategory& c) {
        return std::none_of(mac.begin(), mac.end(), [&](const CleanCategory& m) { return m.id == c.id; });
    });
    ASSERT_EQ(mac.size(), linux.size());
    for (size_t i = 0; i < mac.size(); ++i) {
        EXPECT_EQ(mac[i].id, linux[i].id);
        // CocoaPods is a macOS tool: its cache has no place here.
        if (mac[i].id == "pip") {
            EXPECT_EQ(mac[i].name, "pip & CocoaPods");
            EXPECT_EQ(linux[i].name, "pip");
        } else {
            EXPECT_EQ(mac[i].name, linux[i].name) << mac[i].id;
        }
        if (mac[i].id == "syscaches") {
            EXPECT_NE(mac[i].detail.find("/Library/Caches"), std::string::npos);
            EXPECT_NE(linux[i].detail.find("/var/cache/apt/archives"), std::string::npos);
        }
        if (mac[i].id == "installers") {
            EXPECT_EQ(mac[i].detail.find(".deb"), std::string::npos);
            for (const char* type : {".deb", ".rpm", ".AppImage"}) EXPECT_NE(linux[i].detail.find(type), std::string::npos);
            for (const char* type : {".dmg", ".pkg"}) EXPECT_EQ(linux[i].detail.find(type), std::string::npos);
        }
    }
}

// What has no place on this system is left out, in order; every group but Xcode keeps a category.
TEST(PlatformTexts, OnlyCategoriesWithAPlaceHere) {
    // A home holding a folder of every home category, and the system's usual folders.
    test::TempDir root;
    test::buildTree(root.path(),
                    {"d home/.cache/org.swift.swiftpm", "d home/.gradle/caches", "d home/.android/avd", "d home/src",
                     "d home/.npm/_cacache", "d home/.cache/Homebrew", "d home/.cache/pip",
                     "d home/.cargo/registry/cache", "d home/go/pkg/mod", "d home/.m2/repository",
                     "d home/.config/google-chrome", "f home/.config/Code/Cache/data 10", "d home/Downloads",
                     "d home/.local/share/Trash/files", "d system/var/cache/apt/archives", "d system/var/log"});
    CatalogueTools tools{.simctl = {}, .deep = test::deepFoldersIn(root / "system", ::getuid()), .admin = {}};
    std::vector<std::string> left, here;
    std::set<CategoryGroup> groups;
    const std::vector<CleanCategory> all = allCategories(root / "home", tools, Platform::gnuLinux);
    for (const CleanCategory& c : all)
        if (!existsHere(c)) left.push_back(c.id);
    for (const CleanCategory& c : onlyThoseHere(all)) {
        here.push_back(c.id);
        groups.insert(c.group);
    }
    // The macOS records, and those whose tool or disk this machine does not have.
    std::set<std::string> absent(kMacOSOnly.begin(), kMacOSOnly.end());
    absent.insert({"containers", "unusedimages", "flatpakunused", "externaltrash", "journal", "flatpaksystem",
                   "snapdisabled", "coredumps"});
    std::vector<std::string> expectedLeft, expectedHere;
    for (const CleanCategory& c : all) (absent.contains(c.id) ? expectedLeft : expectedHere).push_back(c.id);
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(here, expectedHere);
    EXPECT_EQ(groups, (std::set<CategoryGroup>{CategoryGroup::devTools, CategoryGroup::system, CategoryGroup::deep}));
}

}  // namespace
}  // namespace vastrel
