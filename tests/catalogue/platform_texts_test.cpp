// SPDX-License-Identifier: GPL-3.0-or-later
// Each system speaks of itself: the window's texts and the categories' details in the running
// system's words, the macOS wording kept as that system's table, and only the categories with a
// place here offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "catalogue/catalogue.h"
#include "catalogue/platform_texts.h"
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
        EXPECT_EQ(mac[i].name, linux[i].name) << mac[i].id;
        if (mac[i].id == "syscaches") {
            EXPECT_NE(mac[i].detail.find("/Library/Caches"), std::string::npos);
            EXPECT_NE(linux[i].detail.find("/var/cache/apt/archives"), std::string::npos);
        }
        if (mac[i].id == "installers") {
            EXPECT_EQ(mac[i].detail.find(".deb"), std::string::npos);
            for (const char* type : {".deb", ".rpm", ".AppImage"}) EXPECT_NE(linux[i].detail.find(type), std::string::npos);
        }
    }
}

// What has no place on this system is left out, in order; every group but Xcode keeps a category.
TEST(PlatformTexts, OnlyCategoriesWithAPlaceHere) {
    std::vector<std::string> left, here;
    std::set<CategoryGroup> groups;
    const std::vector<CleanCategory> all = catalogueIn(Platform::gnuLinux);
    for (const CleanCategory& c : all)
        if (!existsHere(c)) left.push_back(c.id);
    for (const CleanCategory& c : onlyThoseHere(all)) {
        here.push_back(c.id);
        groups.insert(c.group);
    }
    // The macOS records, and those whose tool or folder this machine does not have.
    std::vector<std::string> absent = kMacOSOnly;
    absent.insert(absent.begin() + 8, {"cargo", "go", "maven", "containers", "unusedimages"});
    absent.insert(absent.begin() + 17, std::string("flatpakunused"));
    absent.insert(absent.end(), {"journal", "flatpaksystem", "snapdisabled", "coredumps"});
    EXPECT_EQ(left, absent);
    EXPECT_EQ(here.size() + left.size(), all.size());
    EXPECT_EQ(groups, (std::set<CategoryGroup>{CategoryGroup::devTools, CategoryGroup::system, CategoryGroup::deep}));
}

}  // namespace
}  // namespace vastrel
