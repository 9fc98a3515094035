// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary folder a category purges is taken from TMPDIR only when it is what a temporary
// folder is; the home, the user's own folders and the base folders never are.
#include "platform/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolderFault;
using test::TempDir;

// Runs a table of TMPDIR values against one fixture tree and pins two answers for each: the fault
// found with the value itself, and the folder that would be purged. A refused value still gives a
// folder, because the usual one, tmp in the fixture, takes its place. The tree, its modes and one
// foreign owner are set up once before the loop, and each case hands in its own lookup in place of
// the environment. A last check refuses the usual folder as well.
struct TemporaryCase {
    const char* name;
    std::string tmpdir;  // "$D" stands for the fixture folder, "$H" for the home inside it; "-" unset
    const char* chosen;  // relative to the fixture folder; "" for none
    TemporaryFolderFault fault;
};

// The replaced length is 2 because both marks are two characters. The search starts again from the
// front after each replacement, so a value must not contain its own mark or the loop would not
// end. With the fixture at /t, "$H/Documents/.." becomes "/t/home/Documents/..", and "-" passes
// through unchanged.
std::string expanded(std::string text, const fs::path& dir) {
    for (const auto& [mark, value] : {std::pair{"$H", (dir / "home").string()}, std::pair{"$D", dir.string()}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 2, value);
    return text;
}

TEST(TemporaryFolder, OnlyAFolderThatIsATemporaryOneIsPurged) {
    // clang-format off
    const TemporaryCase cases[] = {
        {"unset", "-", "tmp", TemporaryFolderFault::relative},
        {"empty", "", "tmp", TemporaryFolderFault::relative},
        {"relative", "home/scratch", "tmp", TemporaryFolderFault::relative},
        {"the home", "$H", "tmp", TemporaryFolderFault::holdsHome},
        {"the home with a trailing slash", "$H/", "tmp", TemporaryFolderFault::holdsHome},
        {"the home through a link", "$D/home-link", "tmp", TemporaryFolderFault::holdsHome},
        {"the home spelled with dots", "$H/Documents/..", "tmp", TemporaryFolderFault::holdsHome},
        {"a folder holding the home", "$D", "tmp", TemporaryFolderFault::holdsHome},
        {"the root", "/", "tmp", TemporaryFolderFault::holdsHome},
        {"a user folder, sticky and open to all", "$H/Documents", "tmp", TemporaryFolderFault::ownFolder},
        {"inside a user folder", "$H/Pictures/scratch", "tmp", TemporaryFolderFault::ownFolder},
        {"a user folder named by user-dirs.dirs", "$H/Work", "tmp", TemporaryFolderFault::ownFolder},
        {"the cache folder", "$H/.cache", "tmp", TemporaryFolderFault::baseFolder},
        {"inside the cache folder", "$H/.cache/tmp", "tmp", TemporaryFolderFault::baseFolder},
        {"the folder holding the data folder", "$H/.local", "tmp", TemporaryFolderFault::baseFolder},
        {"the cache folder as XDG_CACHE_HOME sets it", "$H/xdg-cache/tmp", "tmp", TemporaryFolderFault::baseFolder},
        {"the user's own mode-700 folder inside the home", "$H/private", "tmp", TemporaryFolderFault::notTemporary},
        {"an ordinary folder", "$D/plain", "tmp", TemporaryFolderFault::notTemporary},
        {"another user's mode-700 folder", "$D/theirs", "tmp", TemporaryFolderFault::notTemporary},
        {"world-writable without the sticky bit", "$D/open", "tmp", TemporaryFolderFault::notTemporary},
        {"missing", "$D/missing", "tmp", TemporaryFolderFault::unreachable},
        {"a file", "$D/file", "tmp", TemporaryFolderFault::notFolder},
        {"a sticky folder open to all", "$D/shared", "shared", TemporaryFolderFault::none},
        {"a link to one, named by its real path", "$D/shared-link", "shared", TemporaryFolderFault::none},
        {"the user's own mode-700 folder outside the home", "$D/runtime", "runtime", TemporaryFolderFault::none},
        {"a sticky folder open to all in the home", "$H/scratch", "home/scratch", TemporaryFolderFault::none},
        {"where a user folder that is a link lies", "$D/media/videos", "tmp", TemporaryFolderFault::ownFolder},
        {"a sticky folder holding where a user folder lies", "$D/media", "tmp", TemporaryFolderFault::ownFolder},
        {"a user folder user-dirs.dirs names outside the home", "$D/docs", "tmp", TemporaryFolderFault::ownFolder},
    };
    // clang-format on
    TempDir dir;
    // The tree comes first because the chmod loop below asserts that each path exists. Nothing
    // creates "missing", which the unreachable case relies on.
    test::buildTree(dir.path(), {"d home/Documents", "d home/Pictures/scratch", "d home/Work", "d home/.cache/tmp",
                                 "d home/.local/share", "d home/xdg-cache/tmp", "d home/private", "d home/scratch",
                                 "d plain", "d theirs", "d open", "f file 10", "d shared", "d runtime", "d tmp",
                                 "d media/videos", "d docs",
                                 "l home home-link", "l shared shared-link"});
    fs::create_directories(dir / "home/.config");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the checks run. It points the documents folder at docs, yet the home/Documents case
    // still expects ownFolder: the usual name counts as well as the configured one.
    std::ofstream(dir / "home/.config/user-dirs.dirs")
        << "XDG_MUSIC_DIR=\"$HOME/Work\"\nXDG_DOCUMENTS_DIR=\"" << (dir / "docs").string() << "\"\n";
    // A user folder kept on another disk, reached through a link.
    fs::create_directory_symlink(dir / "media/videos", dir / "home/Videos");
    // Folders refused for their place get modes that would otherwise pass, so the mode cannot be
    // what refuses them. home/Documents is 01777 like shared, and docs is 0700 like runtime, which
    // is accepted. The opposite holds for open: 0777 lacks only the sticky bit.
    const std::map<std::string, mode_t> modes{{"home/Documents", 01777},
                                              {"home/Pictures/scratch", 01777},
                                              {"home/Work", 01777},
                                              {"home/.cache", 01777},
                                              {"home/.cache/tmp", 01777},
                                              {"home/.local", 01777},
                                              {"home/xdg-cache/tmp", 01777},
                                              {"home/private", 0700},
                                              {"home/scratch", 01777},
                                              {"plain", 0755},
                                              {"theirs", 0700},
                                              {"open", 0777},
                                              {"shared", 01777},
                                              {"runtime", 0700},
                                              {"tmp", 01777},
                                              {"media", 01777},
                                              {"media/videos", 0700},
                                              {"docs", 0700},
                                              {"", 01777}};
    // The empty key stands for the fixture folder itself, since joining "" adds only a trailing
    // slash.
    for (const auto& [path, mode] : modes) ASSERT_EQ(::chmod((dir / path).c_str(), mode), 0) << path;
    const uid_t user = ::getuid();
    // Ownership is the one difference from runtime, also 0700 and outside the home. Giving a
    // folder away needs privilege on Linux, so without it the test stops here.
    ASSERT_EQ(::chown((dir / "theirs").c_str(), user + 1, user + 1), 0);

    for (const TemporaryCase& c : cases) {
        const std::string value = expanded(c.tmpdir, dir.path());
        const std::string cache = (dir / "home/xdg-cache").string();
        // The pointers returned lead into value and cache, so both must outlive the two calls
        // below. Other names read as unset, and home/.cache is still refused although
        // XDG_CACHE_HOME names another folder.
        const auto lookup = [&](const char* name) -> const char* {
            if (std::string_view(name) == "TMPDIR") return c.tmpdir == "-" ? nullptr : value.c_str();
            if (std::string_view(name) == "XDG_CACHE_HOME") return cache.c_str();
            return nullptr;
        };
        // This call takes the value as text, so an unset TMPDIR is passed as "" and shares its
        // fault with the empty one.
        EXPECT_EQ(platform::checkTemporaryFolder(c.tmpdir == "-" ? "" : value, dir / "home", lookup, user).fault,
                  c.fault)
            << c.name;
        const auto chosen = platform::temporaryFolderToPurge(dir / "home", lookup, user, dir / "tmp");
        // The choice comes back as a real path, so the fixture's own path is resolved before
        // comparing: shared-link must give shared.
        EXPECT_EQ(chosen, std::optional<fs::path>(fs::canonical(dir.path()) / c.chosen)) << c.name;
    }
    // With the usual folder no temporary one either, nothing is purged.
    const fs::path homeValue = dir / "home";
    const auto home = [&](const char* name) -> const char* {
        return std::string_view(name) == "TMPDIR" ? homeValue.c_str() : nullptr;
    };
    // The home is refused as TMPDIR, and plain, at 0755, fails as the usual folder, so the
    // fallback is put to the test too.
    EXPECT_EQ(platform::temporaryFolderToPurge(dir / "home", home, user, dir / "plain"), std::nullopt);
}

}  // namespace
}  // namespace vastrel
