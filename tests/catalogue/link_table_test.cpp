// SPDX-License-Identifier: GPL-3.0-or-later
// Links planted on the way to every root of every category. The rows are not listed by hand: a seed
// is planted in every place the catalogue names, each category says what a clean of it would take,
// and every folder holding such a target is a root; then each component between the home (or the
// fixture's stand-in for "/") and that root becomes a link to a copy outside, before or during the clean.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "catalogue/catalogue.h"
#include "engine/delete.h"
#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// What every place gets, so that whichever finder looks there finds something.
std::vector<std::string> seeds() {
    return {"f vastrel-seed/file 3000",  "f seed.dmg 700",          "f seed.deb 600",
            "f Default/Cache/seed 500",  "f Cache/seed 400",        "f App/Cache/seed 300",
            "f prof/cache2/seed 200",    "f proj/node_modules/seed 900", "f app.log 10",
            "f app.log.1 1100",          "f sub/app.log 10",        "f sub/app.log.1 1200",
            "f .Trash-" + std::to_string(::getuid()) + "/seed 1300"};
}

std::vector<fs::path> locationsOf(const CleanCategory& c) {
    if (const auto* contents = std::get_if<ContentsKind>(&c.kind)) return contents->paths;
    if (const auto* entries = std::get_if<EntriesKind>(&c.kind))
        return entries->locations.empty() ? entries->reveal : entries->locations;
    return std::get<CustomKind>(c.kind).reveal;
}

bool inside(const fs::path& path, const fs::path& folder) {
    const std::string p = path.string(), f = folder.string();
    return p.size() > f.size() && p.starts_with(f) && p[f.size()] == '/';
}

// The deep records' clock runs this far ahead: nothing sets a status-change time back.
constexpr auto kAhead = std::chrono::hours(24 * 30);

// Everything three days older than that clock, so the temporary folder's day-old rule takes it.
void ageEverything(const fs::path& root) {
    const auto old = fs::file_time_type::clock::now() + kAhead - std::chrono::hours(72);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_symlink()) fs::last_write_time(it->path(), old);
}

struct Root {
    std::string category;
    fs::path base;    // the home, or the stand-in for "/"
    fs::path holder;  // relative to `base`
};

std::ostream& operator<<(std::ostream& os, const Root& r) {
    return os << r.category << " " << (r.base.filename() / r.holder).string();
}

// A fixture home and system folders, the categories built on them, and every root they reach.
class World {
public:
    World() {
        test::writeFile(dir / "locks");
        test::makeFolder(home);
        DeepCleanFolders folders = test::deepFoldersIn(sys, ::getuid());
        folders.clock = [] { return std::chrono::system_clock::now() + kAhead; };
        folders.mountTable = dir / "mountinfo";
        std::ofstream(folders.mountTable) << "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                             << "40 25 8:17 / " << (sys / "media/alice/USB").string()
                                             << " rw - vfat /dev/sdb1 rw\n";
        test::makeFolder(sys / "media/alice/USB");
        const std::string pkexec = test::writeScript(dir / "pkexec", "exec \"$@\"\n");
        LinuxSystemPlaces system{sys / "var/log/journal", sys / "var/lib/systemd/coredump", sys / "var/lib/snapd/snaps",
                                 sys / "var/lib/flatpak"};
        system.stagingFolder = sys / "tmp";
        categories = allCategories(home, {(dir / "no-simctl").string(), folders, pkexecRunner(pkexec), "", {}, system});
        for (const CleanCategory& c : categories)
            for (const fs::path& location : locationsOf(c))
                if (inside(location, home) || inside(location, sys)) test::buildTree(location, seeds());
        ageEverything(dir.path());
        for (const CleanCategory& c : categories) {
            const auto targets = Scanner::cleanTargets(c.kind);
            if (!targets) continue;
            std::set<fs::path> holders;
            for (const fs::path& t : *targets) holders.insert(t.parent_path());
            for (const fs::path& h : holders) {
                const fs::path base = inside(h, home) ? home : sys;
                roots.push_back({c.id, base, h.lexically_relative(base)});
            }
        }
        fs::rename(home, dir / "pristine-home");
        fs::rename(sys, dir / "pristine-sys");
    }

    const CleanCategory& category(const std::string& id) const {
        return *std::find_if(categories.begin(), categories.end(), [&](const auto& c) { return c.id == id; });
    }

    // Only this root's folder, as it was planted, in place again; nothing outside.
    void reset(const Root& root) {
        for (const fs::path& p : {home, sys, dir / "outside"}) fs::remove_all(p);
        test::makeFolder(sys / "tmp");
        test::makeFolder(dir / "outside");
        const fs::path pristine = dir / (root.base == home ? "pristine-home" : "pristine-sys");
        fs::create_directories((root.base / root.holder).parent_path());
        fs::copy(pristine / root.holder, root.base / root.holder, fs::copy_options::recursive);
        ageEverything(root.base);
    }

    // The first `depth` components of the root's holder below its base.
    static fs::path prefix(const Root& root, size_t depth) {
        fs::path p;
        for (auto it = root.holder.begin(); depth-- > 0; ++it) p /= *it;
        return p;
    }

    TempDir dir;
    fs::path home = dir / "home";
    fs::path sys = dir / "sys";
    std::vector<CleanCategory> categories;
    std::vector<Root> roots;
};

size_t depthOf(const fs::path& relative) { return size_t(std::distance(relative.begin(), relative.end())); }

// The long tables run as a few shards, each over every fourth root, so that they run beside each other.
constexpr int kShards = 4;
class LinkTableShard : public ::testing::TestWithParam<int> {
protected:
    bool mine(size_t rootIndex) const { return int(rootIndex % kShards) == GetParam(); }
};

TEST(LinkTable, EveryCategoryAndEveryKindOfPlaceHasRoots) {
    World world;
    std::set<std::string> covered;
    for (const Root& r : world.roots) covered.insert(r.category);
    // Every category that lists its targets here has at least one root in the table.
    for (const CleanCategory& c : world.categories)
        if (Scanner::cleanTargets(c.kind) && !locationsOf(c).empty())
            EXPECT_TRUE(covered.contains(c.id)) << c.id << " has no root in the table";
    std::string list;
    for (const Root& r : world.roots) list += (r.base == world.home ? "~/" : "/") + r.holder.string() + " ";
    RecordProperty("roots", list);
}

// A link at any component on the way: nothing outside is counted, listed or removed, and a
// folder record says the link was not followed.
TEST_P(LinkTableShard, ALinkOnTheWayToARootIsNeverFollowed) {
    World world;
    ASSERT_FALSE(world.roots.empty());
    size_t rows = 0;
    for (size_t i = 0; i < world.roots.size(); ++i) {
        if (!mine(i)) continue;
        const Root& root = world.roots[i];
        const CleanCategory& c = world.category(root.category);
        world.reset(root);
        if (Scanner::measureCategory(c).bytes == 0) {
            ADD_FAILURE() << root << ": the planted root measures nothing";
            continue;
        }
        for (size_t depth = 1; depth <= depthOf(root.holder); ++depth, ++rows) {
            world.reset(root);
            const fs::path linked = root.base / World::prefix(root, depth);
            const fs::path outside = world.dir / "outside" / "moved";
            fs::rename(linked, outside);
            test::makeLink(outside, linked);
            const auto before = test::snapshot(outside);
            SCOPED_TRACE(::testing::Message() << root << " linked at " << linked.string());

            // Where the folders of the link's own folder are items (a log folder's entries), the link
            // itself is one, as a link and nothing more.
            const auto targets = Scanner::cleanTargets(c.kind);
            ASSERT_TRUE(targets);
            for (const fs::path& t : *targets) EXPECT_EQ(t, linked);
            const std::int64_t self = std::int64_t(targets->size());
            const Measurement m = Scanner::measureCategory(c);
            EXPECT_EQ(m.bytes, self * test::allocated(linked));
            EXPECT_EQ(m.items, self);
            if (std::holds_alternative<ContentsKind>(c.kind))
                EXPECT_NE(std::find(m.notFollowed.begin(), m.notFollowed.end(),
                                    LinkedLocation{linked.string(), outside.string()}),
                          m.notFollowed.end());
            const CleanOutcome outcome = Scanner::cleanKind(c.kind);
            EXPECT_EQ(outcome.deleted, self);
            EXPECT_EQ(test::snapshot(outside), before);
        }
    }
    RecordProperty("rows", int(rows));
}

// An ancestor swapped again and again with a link to a copy outside while the clean runs: the copy
// is untouched by content, whichever way round the clean met it.
TEST_P(LinkTableShard, AnAncestorSwappedForALinkDuringTheCleanLeavesTheOutsideAlone) {
    World world;
    for (size_t i = 0; i < world.roots.size(); ++i) {
        if (!mine(i)) continue;
        const Root& root = world.roots[i];
        const CleanCategory& c = world.category(root.category);
        for (size_t depth = 1; depth <= depthOf(root.holder); ++depth) {
            world.reset(root);
            const fs::path swapped = root.base / World::prefix(root, depth);
            const fs::path outside = world.dir / "outside" / "copy";
            fs::copy(swapped, outside, fs::copy_options::recursive);
            const fs::path link = swapped.string() + ".link";
            test::makeLink(outside, link);
            const auto before = test::snapshot(outside);
            std::atomic<bool> done = false;
            std::thread swapper([&] {
                while (!done) ::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
            });
            for (int round = 0; round < 3; ++round) Scanner::cleanKind(c.kind);
            done = true;
            swapper.join();
            EXPECT_EQ(test::snapshot(outside), before) << root << " swapped at " << swapped.string();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LinkTable, LinkTableShard, ::testing::Range(0, kShards));

// Records that gained Linux places count files, not folders, as a folder record does; bytes stay exact.
TEST(LinkTable, RecordsWithLinuxPlacesCountFiles) {
    const struct {
        const char* id;
        const char* folder;
    } rows[] = {
        {"swiftpm", ".cache/org.swift.swiftpm"},
        {"android", "Android/Sdk/system-images"},
        {"npm", ".local/share/pnpm/store"},
        {"pip", ".cache/pip"},
        {"trash", ".local/share/Trash/files"},
    };
    for (const auto& row : rows) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home / row.folder, {"f repo/a 100", "f repo/b 5000", "f loose 10"});
        const std::int64_t bytes = test::allocated(home / row.folder / "repo/a") +
                                   test::allocated(home / row.folder / "repo/b") +
                                   test::allocated(home / row.folder / "loose") +
                                   test::allocated(home / row.folder / "repo");  // goes; the place itself stays
        for (const CleanCategory& c : homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{}))
            if (c.id == row.id) {
                const Measurement m = Scanner::measureCategory(c);
                EXPECT_EQ(m.items, 3) << row.id;
                EXPECT_EQ(m.bytes, bytes) << row.id;
            }
    }
}

}  // namespace
}  // namespace vastrel
