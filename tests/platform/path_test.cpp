// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vastrel {
namespace {

// Pins how NormalPath cleans up a spelling when it is built, compares two paths component by
// component, and joins a path with a relative piece. The expectations look at text alone, and
// nothing here creates the folders named, so dots and doubled slashes must resolve without the
// disk.
TEST(NormalPath, IsNormalisedOnceWhenBuilt) {
    EXPECT_EQ(NormalPath("/home/ann/").text(), "/home/ann");
    EXPECT_EQ(NormalPath("/home/./ann/../bob//x").text(), "/home/bob/x");
    EXPECT_EQ(NormalPath("/").text(), "/");
    EXPECT_EQ(NormalPath("//").text(), "/");
}

// A folder is within itself but not below itself, and relative separates the two cases: "" for the
// folder itself, nullopt for a path outside it.
struct Placing {
    const char* path;
    const char* folder;
    bool within;
    bool below;
    std::optional<std::string> relative;
};

TEST(NormalPath, PlacesByWholeComponents) {
    const Placing cases[] = {
        {"/a/b", "/a/b", true, false, ""},
        {"/a/b/c/d", "/a/b", true, true, "c/d"},
        {"/a/bc", "/a/b", false, false, std::nullopt},  // a sibling whose name begins with the folder's
        {"/a", "/a/b", false, false, std::nullopt},
        {"/x", "/", true, true, "x"},
        {"/", "/", true, false, ""},
        {"/a/b/", "/a/b", true, false, ""},
        {"/a/b/../c", "/a/b", false, false, std::nullopt},
    };
    for (const Placing& c : cases) {
        const NormalPath path(c.path);
        const NormalPath folder(c.folder);
        EXPECT_EQ(path.isWithin(folder), c.within) << c.path << " in " << c.folder;
        EXPECT_EQ(path.isBelow(folder), c.below) << c.path << " in " << c.folder;
        const std::optional<std::string_view> relative = path.relativeTo(folder);
        EXPECT_EQ(relative ? std::optional<std::string>(std::string(*relative)) : std::nullopt, c.relative)
            << c.path << " in " << c.folder;
    }
}

TEST(NormalPath, JoinsWithoutDoublingTheRootsSlash) {
    EXPECT_EQ((NormalPath("/") / "etc").text(), "/etc");
    EXPECT_EQ((NormalPath("/home/ann") / "a/b").text(), "/home/ann/a/b");
    // An empty piece must leave the path as it was, with no trailing slash.
    EXPECT_EQ((NormalPath("/home/ann") / "").text(), "/home/ann");
}

}  // namespace
}  // namespace vastrel
