// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring real trees: agreement with find(1), unreadable folders, depth, descriptors, churn.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <thread>

#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Compares Scanner::measure on larger, awkward trees with figures reached another way. findMeasure
// redoes the sum from the output of find, and the deep tree is checked against du. buildRandomTree
// makes the seeded trees that the find and concurrency tests walk. Tests that change the user or
// the descriptor limit measure through a helper that hands back a string, which is why results are
// compared as text there. Paths reach the shell in single quotes, so they must contain none
// themselves.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// find's view of the same walk, by the rule a clean frees by: every non-folder entry below the
// roots is an item, links not followed, protected names and exclusions pruned; a file's blocks
// count once, and only when all its links were met; a folder's own blocks count unless it holds
// something that stays (a pruned entry, or a folder that cannot be read). Roots go whole.
Measurement findMeasure(const std::vector<fs::path>& roots, const std::vector<fs::path>& excluding) {
    // Starting from -false lets each name and path be appended with -o, and keeps the bracketed
    // expression valid if there is nothing to append.
    std::string prune = "-false";
    for (std::string_view name : Scanner::protectedNames()) prune += " -o -name '" + std::string(name) + "'";
    for (const fs::path& e : excluding) prune += " -o -path " + quoted(e);
    struct File {
        std::int64_t bytes = 0;
        std::uint32_t links = 0, seen = 0;
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, File> files;
    std::vector<std::pair<std::string, std::int64_t>> folders;
    std::set<std::string> stays;
    Measurement m;
    for (const fs::path& root : roots) {
        struct stat st;
        if (::lstat(root.c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            m.items += 1;
            m.bytes += st.st_blocks * 512;
            continue;
        }
        // A folder's own blocks are only noted here, because whether it goes depends on what is
        // found below it. The find call uses -mindepth 1, so the root is neither reported twice
        // nor pruned for having a protected name.
        folders.emplace_back(root.string(), st.st_blocks * 512);
        if (::access(root.c_str(), R_OK | X_OK) != 0) stays.insert(root.string());
        // Three kinds of line come back: P with the parent of a pruned entry, as it is the holder
        // that has to stay; D with a folder's blocks and path; F with device, inode, link count
        // and blocks. Paths come last on their line, so getline can read them with spaces in them.
        std::istringstream out(test::shellOutput(
            "find -P " + quoted(root) + " -mindepth 1 \\( " + prune +
            " \\) -printf 'P %h\\n' -prune -o -type d -printf 'D %b %p\\n' -o -printf 'F %D %i %n %b\\n' 2>/dev/null"));
        for (std::string kind; out >> kind;) {
            if (kind == "F") {
                std::uint64_t device = 0, inode = 0;
                std::uint32_t links = 0;
                std::int64_t blocks = 0;
                out >> device >> inode >> links >> blocks;
                m.items += 1;
                File& f = files[{device, inode}];
                f.bytes = blocks * 512;
                f.links = links;
                f.seen += 1;
                continue;
            }
            std::int64_t blocks = 0;
            if (kind == "D") out >> blocks;
            std::string path;
            out.get();
            std::getline(out, path);
            if (kind == "P")
                stays.insert(path);
            else if (::access(path.c_str(), R_OK | X_OK) != 0)
                stays.insert(path);
            else
                folders.emplace_back(path, blocks * 512);
        }
    }
    for (const auto& [key, f] : files)
        if (f.seen >= f.links) m.bytes += f.bytes;
    for (const auto& [folder, bytes] : folders) {
        // The slash test keeps siblings apart: /t/ab starts with /t/a, but the next character is
        // b, so /t/ab staying does not hold /t/a back, while /t/a/x staying does.
        const bool holdsStaying = std::any_of(stays.begin(), stays.end(), [&folder = folder](const std::string& s) {
            return s == folder || (s.starts_with(folder) && s[folder.size()] == '/');
        });
        if (!holdsStaying) m.bytes += bytes;
    }
    return m;
}

// partlyLinked is left out because findMeasure never fills it in.
std::string text(const Measurement& m) { return std::to_string(m.bytes) + " " + std::to_string(m.items); }

// A varied tree: nested folders, hidden files, links to folders inside and outside it, hard links,
// a dangling link, a pipe, and protected names.
void buildRandomTree(const fs::path& root, const fs::path& outside, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<fs::path> folders{root};
    for (int i = 0; i < 120; ++i) {
        fs::path parent = folders[rng() % folders.size()];
        fs::path folder = parent / ((rng() % 4 == 0 ? "." : "") + std::string("dir") + std::to_string(i));
        test::makeFolder(folder);
        folders.push_back(folder);
    }
    std::vector<fs::path> files;
    for (int i = 0; i < 600; ++i) {
        fs::path file = folders[rng() % folders.size()] / ((rng() % 5 == 0 ? "." : "") + std::to_string(i));
        test::writeFile(file, std::size_t(rng() % 3 == 0 ? 0 : rng() % 40000));
        files.push_back(file);
    }
    for (int i = 0; i < 10; ++i) {
        // Both names lie under root, so the file's bytes count unless one of its links falls in a
        // pruned or unreadable folder. A failed ASSERT returns from this helper only; the calling
        // test goes on.
        ASSERT_EQ(::link(files[rng() % files.size()].c_str(),
                         (folders[rng() % folders.size()] / ("hard" + std::to_string(i))).c_str()),
                  0);
        // The target may be a folder above the link, so a walk that followed links could go round
        // in circles.
        test::makeLink(folders[rng() % folders.size()], folders[rng() % folders.size()] / ("in" + std::to_string(i)));
    }
    test::writeFile(outside / "big", 200000);
    test::makeLink(outside, root / "out");
    test::makeLink("/", folders[3] / "slash");
    test::makeLink("missing", folders[4] / "dangling");
    ASSERT_EQ(::mkfifo((folders[5] / "pipe").c_str(), 0644), 0);
    test::writeFile(folders[6] / "Music" / "song", 50000);
    test::writeFile(folders[7] / "com.apple.Photos" / "lib", 50000);
}

TEST(MeasureTree, AgreesWithFindOnVariedTrees) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TempDir dir;
        buildRandomTree(dir / "root", dir / "outside", seed);
        const std::vector<fs::path> roots{dir / "root"};
        // Under some seeds one of these folders is nested elsewhere or has the other spelling, so
        // the path does not exist. Scanner::measure keeps the holders of a missing exclusion,
        // while find reports nothing for it. The two still agree because the protected names
        // planted in the tree already make root stay.
        const std::vector<fs::path> excluding{dir / "root/dir2", dir / "root/.dir4"};
        const Measurement m = Scanner::measure(roots, excluding);
        EXPECT_GT(m.items, 500);
        EXPECT_EQ(text(m), text(findMeasure(roots, excluding))) << "seed " << seed;
    }
}

TEST(MeasureTree, AgreesWithFindOverUnreadableFolders) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to drop to another user";
    TempDir dir;
    buildRandomTree(dir / "root", dir / "outside", 7);
    test::writeFile(dir / "root/locked/a", 9000);
    test::writeFile(dir / "root/listonly/b", 9000);  // names readable, entries not
    test::writeFile(dir / "root/open/c", 9000);
    ASSERT_EQ(::chmod((dir / "root/locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((dir / "root/listonly").c_str(), 0444), 0);

    const std::vector<fs::path> roots{dir / "root"};
    const std::string result =
        test::runAsNobody([&] { return text(Scanner::measure(roots, {})) + " | " + text(findMeasure(roots, {})); });
    const auto bar = result.find(" | ");
    EXPECT_EQ(result.substr(0, bar), result.substr(bar + 3));
    // As root everything is readable, so the locked files now count too.
    EXPECT_EQ(Scanner::measure(roots, {}).items, std::stoll(result.substr(result.find(' ') + 1, bar)) + 2);
}

TEST(MeasureTree, TenThousandLevelsWithFewDescriptors) {
    TempDir dir;
    test::makeDeepTree(dir / "deep", 10000, 100, 1000);
    // The first file lies 100 levels down, where its path is still short enough for a system call;
    // a path through all 10000 levels would be far over the usual Linux limit of 4096 bytes.
    std::string first = (dir / "deep").string();
    for (int i = 0; i < 100; ++i) first += "/d";
    const std::int64_t fileSize = test::allocated(first + "/f");

    const int before = test::openDescriptorCount();
    // The lowered limit applies to the whole process, so it is set in a child and the later checks
    // here keep the normal one.
    const std::string result = test::runInChild([&] {
        // Far fewer descriptors than levels: the walk must not hold one per level.
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        return text(Scanner::measure({dir / "deep"}, {}));
    });
    // Every level goes, so every folder's own blocks count too, as du counts them.
    const std::int64_t du = std::stoll(test::shellOutput("du -sB1 " + quoted(dir / "deep")));
    EXPECT_EQ(result, text({du, 100}));
    EXPECT_EQ(test::openDescriptorCount(), before);

    // An exclusion deep down prunes everything below it.
    std::string excluded = (dir / "deep").string();
    // The exclusion sits at level 150, between the files at levels 100 and 200, so one file is
    // left. The folders above it all hold something that stays, so their blocks do not count and
    // the total is that file's blocks alone.
    for (int i = 0; i < 150; ++i) excluded += "/d";
    EXPECT_EQ(Scanner::measure({dir / "deep"}, {excluded}), (Measurement{fileSize, 1}));
    EXPECT_EQ(test::openDescriptorCount(), before);
}

TEST(MeasureTree, SurvivesEntriesVanishingMidWalk) {
    TempDir dir;
    for (int i = 0; i < 200; ++i) test::writeFile(dir / ("root/stable/" + std::to_string(i)), 100);
    const Measurement stable = Scanner::measure({dir / "root/stable"}, {});

    std::atomic<bool> stop{false};
    std::jthread churn([&] {
        std::error_code ec;
        for (int round = 0; !stop; ++round) {
            const fs::path folder = dir / ("root/churn/" + std::to_string(round % 7));
            for (int i = 0; i < 20; ++i) test::writeFile(folder / "sub" / std::to_string(i), 100);
            fs::remove_all(folder, ec);
        }
    });
    for (int i = 0; i < 40; ++i) {
        const Measurement m = Scanner::measure({dir / "root"}, {});
        EXPECT_GE(m.items, stable.items);
        // Each round removes its 20 files before the next begins, but one walk can span several
        // rounds and meet several of the seven folders, hence 140 above the 200 stable files.
        EXPECT_LE(m.items, stable.items + 7 * 20);
    }
    // The thread watches this flag, not the jthread's own stop token, so without this line the
    // join in the destructor would never return. The thread is joined before dir goes, since dir
    // was declared first.
    stop = true;
}

TEST(MeasureTree, ConcurrentWalksAgree) {
    TempDir dir;
    buildRandomTree(dir / "root", dir / "outside", 11);
    const Measurement expected = Scanner::measure({dir / "root"}, {});
    std::vector<Measurement> results(4);
    {
        std::vector<std::jthread> walks;
        // Each walk writes to its own element, and results is never resized, so the references
        // stay valid. Leaving the inner scope joins all four threads before the results are read.
        for (auto& r : results) walks.emplace_back([&] { r = Scanner::measure({dir / "root"}, {}); });
    }
    for (const Measurement& m : results) EXPECT_EQ(m, expected);
}

}  // namespace
}  // namespace vastrel
