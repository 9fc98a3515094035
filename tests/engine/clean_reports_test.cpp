// SPDX-License-Identifier: GPL-3.0-or-later
// What a scan and a clean report must never hide: a folder that stayed for the library it holds is
// kept, not removed, and keeps what lets it be restored; a leftover beside a kept library is a
// failure; a folder a walk could not read makes the figure incomplete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "engine/trash_info.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

std::string joinedOutcome(const CleanOutcome& outcome, const fs::path& root) {
    std::string text = "deleted " + std::to_string(outcome.deleted);
    for (const CleanFailure& k : outcome.kept) text += "; kept " + fs::path(k.path).lexically_relative(root).string();
    for (const CleanFailure& f : outcome.failures)
        text += "; failed " + fs::path(f.path).lexically_relative(root).string() + " (" + f.reason + ")";
    return text;
}

std::set<std::string> left(const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& [path, what] : test::snapshot(root)) paths.insert(path);
    return paths;
}

const CleanCategory& categoryOf(const std::vector<CleanCategory>& list, std::string_view id) {
    for (const CleanCategory& c : list)
        if (c.id == id) return c;
    throw std::runtime_error("no category " + std::string(id));
}

struct KeptCase {
    const char* name;
    std::vector<std::string> tree;  // relative to the home
    const char* id;                 // the home category cleaned
    const char* outcome;            // as joinedOutcome writes it, relative to the home
    std::set<std::string> left;     // below `within`, after the clean
    const char* within;
};

// Folders that stay only for the protected library they hold are kept, never counted as removed, and
// a trashed one keeps its description, so it can still be restored from the Trash.
TEST(CleanReports, FoldersHoldingALibraryAreKeptNotRemoved) {
    const KeptCase cases[] = {
        {"a trashed folder with a library deep inside keeps its description",
         {"f .local/share/Trash/files/album/cd1/Music/song.mp3 4000", "f .local/share/Trash/files/album/cover 100",
          "f .local/share/Trash/info/album.trashinfo 60", "f .local/share/Trash/files/plain 100",
          "f .local/share/Trash/info/plain.trashinfo 60"},
         "trash",
         "deleted 2; kept .local/share/Trash/files/album; kept .local/share/Trash/info/album.trashinfo",
         {"files", "files/album", "files/album/cd1", "files/album/cd1/Music", "files/album/cd1/Music/song.mp3", "info",
          "info/album.trashinfo"},
         ".local/share/Trash"},
        {"a description whose item is gone goes with the rest",
         {"f .local/share/Trash/files/plain 100", "f .local/share/Trash/info/plain.trashinfo 60",
          "f .local/share/Trash/info/gone.trashinfo 60"},
         "trash", "deleted 3", {"files", "info"}, ".local/share/Trash"},
        {"a cache folder holding a library is kept with it",
         {"f .cache/app/Music/song 4000", "f .cache/app/data 100", "f .cache/other/x 100"},
         "dotcache", "deleted 1; kept .cache/app", {"app", "app/Music", "app/Music/song"}, ".cache"},
    };
    for (const KeptCase& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::makeFolder(home);
        test::buildTree(home, c.tree);
        const auto list = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
        const CleanOutcome outcome = Scanner::cleanKind(categoryOf(list, c.id).kind);
        EXPECT_EQ(joinedOutcome(outcome, home), c.outcome) << c.name;
        EXPECT_EQ(left(home / c.within), c.left) << c.name;
    }
}

// The description of a trashed folder that stays for the library deep inside stays with it, so the
// scan and the preview leave it out of what the clean frees, and the figure is what the clean frees.
TEST(CleanReports, TheDescriptionOfAKeptTrashedFolderIsNotCounted) {
    TempDir dir;
    const fs::path home = dir / "home";
    const fs::path trash = home / ".local/share/Trash";
    test::buildTree(
        home, {"f .local/share/Trash/files/album/cd1/Music/song.mp3 4000", "f .local/share/Trash/files/album/cover 100",
               "f .local/share/Trash/info/album.trashinfo 60", "f .local/share/Trash/files/plain 100",
               "f .local/share/Trash/info/plain.trashinfo 60", "f .local/share/Trash/info/orphan.trashinfo 60"});
    const auto list = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
    const CleanCategory& category = categoryOf(list, "trash");
    const Anchors anchors;
    const Scanner::Preview preview = Scanner::previewKind(category.kind, anchors);
    ASSERT_TRUE(preview.items);
    std::vector<std::string> listed;
    for (const Scanner::PreviewItem& item : *preview.items)
        listed.push_back(fs::path(item.path).lexically_relative(trash).string());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"files/album", "files/plain", "info/orphan.trashinfo",
                                                "info/plain.trashinfo"}));
    const Measurement shown = Scanner::measureCategory(category);
    EXPECT_EQ(shown.items, 4);  // the cover, the plain file and two descriptions
    EXPECT_EQ(preview.total.bytes, shown.bytes);
    const std::int64_t before = test::duBytes(home);
    const CleanOutcome outcome = Scanner::cleanKind(category.kind);
    EXPECT_EQ(joinedOutcome(outcome, trash), "deleted 3; kept files/album; kept info/album.trashinfo");
    EXPECT_EQ(shown.bytes, before - test::duBytes(home));
    EXPECT_EQ(left(trash), (std::set<std::string>{"files", "files/album", "files/album/cd1", "files/album/cd1/Music",
                                                  "files/album/cd1/Music/song.mp3", "info", "info/album.trashinfo"}));
}

// A trashed item's description goes after the item, and only once the item went whole.
TEST(CleanReports, TrashDescriptionStaysWhileItsItemStays) {
    EXPECT_EQ(Scanner::describedTrashItem("/h/T/info/a b.trashinfo"), "/h/T/files/a b");
    EXPECT_EQ(Scanner::describedTrashItem("/h/T/info/.trashinfo"), std::nullopt);
    EXPECT_EQ(Scanner::describedTrashItem("/h/T/other/a.trashinfo"), std::nullopt);
    EXPECT_EQ(Scanner::describedTrashItem("/h/T/info/a.txt"), std::nullopt);

    const std::vector<fs::path> targets{"/T/info/a.trashinfo", "/T/files/a", "/T/info/b.trashinfo", "/T/files/b",
                                        "/T/info/orphan.trashinfo"};
    std::vector<std::string> order;
    const CleanOutcome outcome = Scanner::removeTrashInfoLast(targets, [&](const std::vector<fs::path>& items) {
        CleanOutcome o;
        for (const fs::path& item : items) {
            order.push_back(item.string());
            if (item == "/T/files/a")
                o.failures.push_back({item.string(), "busy"});
            else
                o.deleted += 1;
        }
        return o;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"/T/files/a", "/T/files/b", "/T/info/b.trashinfo",
                                               "/T/info/orphan.trashinfo"}));
    EXPECT_EQ(outcome.deleted, 3);
    ASSERT_EQ(outcome.kept.size(), 1u);
    EXPECT_EQ(outcome.kept[0].path, "/T/info/a.trashinfo");
}

// An item the clean never took up (a mount point, say, or one that changed meanwhile) is still
// there, so its description stays too.
TEST(CleanReports, TrashDescriptionStaysWithAnItemTheCleanLeftOut) {
    TempDir dir;
    test::buildTree(dir.path(), {"f T/files/c 100", "f T/info/c.trashinfo 10"});
    const std::vector<fs::path> targets{dir / "T/info/c.trashinfo"};
    int removed = 0;
    const CleanOutcome outcome = Scanner::removeTrashInfoLast(targets, [&](const std::vector<fs::path>& items) {
        removed += int(items.size());
        return CleanOutcome{};
    });
    EXPECT_EQ(removed, 0);
    ASSERT_EQ(outcome.kept.size(), 1u);
    EXPECT_EQ(outcome.kept[0].path, (dir / "T/info/c.trashinfo").string());
}

// While the removal unlinks the files of T/item, another process renames its subfolder, listed but not
// yet entered. The renamed folder stays whole beside the kept library: a leftover, never excused by it.
TEST(CleanReports, FolderRenamedDuringTheCleanBesideALibraryIsReported) {
    TempDir dir;
    std::vector<std::string> tree{"f T/item/Music/song 4000"};
    for (int j = 0; j < 500; ++j) tree.push_back("f T/item/sub/f" + std::to_string(j) + " 10");
    for (int j = 0; j < 3000; ++j) tree.push_back("f T/item/g" + std::to_string(j) + " 0");
    test::buildTree(dir.path(), tree);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "T/item").c_str(), IN_DELETE), 0);
    std::thread renamer([&] {
        alignas(inotify_event) char buffer[4096];
        if (::read(watch, buffer, sizeof buffer) > 0)
            ::rename((dir / "T/item/sub").c_str(), (dir / "T/item/renamed").c_str());
    });
    const CleanOutcome outcome = Scanner::cleanKind(ContentsKind{{dir / "T"}, {}});
    renamer.join();
    ::close(watch);
    EXPECT_EQ(joinedOutcome(outcome, dir / "T"),
              "deleted 0; failed item (not empty: something new appeared in it during the clean)");
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"item"});
    int files = 0;
    for (const auto& [path, what] : test::snapshot(dir / "T/item/renamed")) files += what.starts_with("f:");
    EXPECT_EQ(files, 500);
    EXPECT_TRUE(fs::exists(dir / "T/item/Music/song"));
}

struct UnreadableCase {
    const char* name;
    std::vector<std::string> tree;  // below the root "r"
    std::vector<std::pair<const char*, mode_t>> modes;
    std::vector<std::string> readable;  // the files the figure holds
    std::int64_t unreadable;
    std::vector<std::string> first;  // relative to the fixture
    std::vector<std::string> goingFolders = {};  // below "r": a clean removes them, so they count
};

// A folder the walk cannot list or search makes the figure incomplete, with the count and the first
// paths; the figure holds exactly what could be read. As nobody, since root reads every folder.
TEST(CleanReports, UnreadableFoldersMakeTheFigureIncomplete) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    const UnreadableCase cases[] = {
        {"everything readable", {"f r/a 100", "f r/s/b 100"}, {}, {"r/a", "r/s/b"}, 0, {}, {"r/s"}},
        {"a folder of mode 000", {"f r/a 100", "f r/locked/b 5000", "f r/locked/s/c 5000"}, {{"r/locked", 0}},
         {"r/a"}, 1, {"r/locked"}},
        {"a folder without its search bit", {"f r/a 100", "f r/nox/b 5000", "f r/nox/s/c 5000"}, {{"r/nox", 0644}},
         {"r/a"}, 1, {"r/nox"}},
        {"the root itself", {"f r/a 100"}, {{"r", 0}}, {}, 1, {"r"}},
        {"four folders, the first three by path",
         {"f r/a 100", "f r/d/x 10", "f r/c/x 10", "f r/b/x 10", "f r/e/deep/x 10"},
         {{"r/d", 0}, {"r/c", 0}, {"r/b", 0}, {"r/e/deep", 0}},
         {"r/a"}, 4, {"r/b", "r/c", "r/d"}},
    };
    for (const UnreadableCase& c : cases) {
        TempDir dir;
        test::buildTree(dir.path(), c.tree);
        std::int64_t bytes = 0;
        for (const std::string& f : c.readable) bytes += test::allocated(dir / f);
        for (const std::string& f : c.goingFolders) bytes += test::allocated(dir / f);
        // Removed whole, the root goes too when nothing inside stays.
        const std::int64_t root = c.unreadable == 0 ? test::allocated(dir / "r") : 0;
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        for (const auto& [path, mode] : c.modes) ::chmod((dir / path).c_str(), mode);
        const std::string result = test::runAsNobody([&] {
            std::string text;
            for (const Measurement& m : {Scanner::measureContents({dir / "r"}, {}),
                                         Scanner::measure({dir / "r"}, {}, WalkPool::sequential())}) {
                text += std::to_string(m.bytes) + "/" + std::to_string(m.items) + " unreadable " +
                        std::to_string(m.unreadable);
                for (const std::string& p : m.firstUnreadable) text += " " + fs::path(p).lexically_relative(dir.path()).string();
                text += "\n";
            }
            return text;
        });
        for (const auto& [path, mode] : c.modes) ::chmod((dir / path).c_str(), 0755);
        std::string rest = "/" + std::to_string(c.readable.size()) + " unreadable " + std::to_string(c.unreadable);
        for (const std::string& p : c.first) rest += " " + p;
        EXPECT_EQ(result, std::to_string(bytes) + rest + "\n" + std::to_string(bytes + root) + rest + "\n") << c.name;
    }
}

// The same for a category whose finder lists its folders: one it cannot search makes it incomplete,
// and so does a folder inside an item it found.
TEST(CleanReports, UnreadableFoldersOfAFinderCategoryMakeItIncomplete) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    const struct {
        const char* name;
        const char* locked;
        const char* first;
    } cases[] = {
        {"the Trash's files folder", ".local/share/Trash/files", ".local/share/Trash/files"},
        {"a folder inside a trashed one", ".local/share/Trash/files/dir/sub", ".local/share/Trash/files/dir/sub"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home, {"f .local/share/Trash/files/dir/sub/x 5000", "f .local/share/Trash/info/dir.trashinfo 60"});
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        ::chmod((home / c.locked).c_str(), 0);
        const std::string result = test::runAsNobody([&] {
            const auto list = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
            const Measurement m = Scanner::measureCategory(categoryOf(list, "trash"));
            return std::to_string(m.unreadable) + " " +
                   (m.firstUnreadable.empty() ? "" : fs::path(m.firstUnreadable[0]).lexically_relative(home).string());
        });
        ::chmod((home / c.locked).c_str(), 0755);
        EXPECT_EQ(result, std::string("1 ") + c.first) << c.name;
    }
}

}  // namespace
}  // namespace vastrel
