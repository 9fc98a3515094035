// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/in_use.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/delete.h"
#include "engine/measure.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::BusyProcess;
using test::TempDir;

std::vector<std::string> previewed(const Scanner::Preview& p) {
    std::vector<std::string> paths;
    for (const Scanner::PreviewItem& item : p.items.value_or(std::vector<Scanner::PreviewItem>{}))
        paths.push_back(item.path.string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A lock a tool holds on a file inside a folder makes the entry of the folder it lies in in use:
// the scan leaves it out of the figures, the preview out of its list, and the clean leaves it whole,
// however the lock was taken; everything beside it goes.
TEST(InUse, ALockedItemIsLeftAndNamed) {
    for (const BusyProcess::Lock lock : {BusyProcess::Lock::flock, BusyProcess::Lock::fcntl}) {
        TempDir dir;
        const fs::path home = fs::canonical(dir.path());
        test::buildTree(home, {"f caches/modules-2/files/a.jar 3000", "f caches/modules-2/modules-2.lock 0",
                               "f caches/transforms/x 2000", "f caches/loose 1000"});
        const CleanCategory gradle{
            .id = "gradle", .kind = ContentsKind{{home / "caches"}, {}}, .locks = {.tool = "gradle"}};
        const auto before = test::snapshot(home);
        const BusyProcess daemon("java", home, home / "caches/modules-2/modules-2.lock", lock);
        const std::vector<InUseItem> used{{(home / "caches/modules-2").string(), "gradle", daemon.pid()}};

        const Anchors anchors;
        const Measurement m = Scanner::measureCategory(gradle, anchors);
        EXPECT_EQ(m.inUse, used);
        EXPECT_EQ(m.items, 2);  // transforms/x and loose
        const Scanner::Preview p = Scanner::previewCategory(gradle, anchors);
        EXPECT_EQ(p.inUse, used);
        EXPECT_EQ(previewed(p), (std::vector<std::string>{home / "caches/loose", home / "caches/transforms"}));
        const CleanOutcome outcome = Scanner::cleanCategory(gradle, Anchors());
        EXPECT_EQ(outcome.inUse, used);
        EXPECT_EQ(outcome.deleted, 2);
        auto expected = before;
        for (const char* gone : {"caches/transforms", "caches/transforms/x", "caches/loose"}) expected.erase(gone);
        EXPECT_EQ(test::snapshot(home), expected);
        EXPECT_EQ(Scanner::inUseItemText(used.front()), "in use by gradle (pid " + std::to_string(daemon.pid()) + ")");
    }
}

// The check is made again just before the removal: a lock taken after the scan keeps its item, and
// Go's whole module cache, which it keeps as one store, while it holds a lock anywhere in it.
TEST(InUse, ALockTakenAfterTheScanIsHonoured) {
    TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    test::buildTree(home, {"f mod/cache/download/x/@v/v1.zip 3000", "f mod/cache/download/x/@v/v1.lock 0",
                           "f mod/example.com/y/go.mod 500"});
    const CleanCategory go{.id = "go", .kind = ContentsKind{{home / "mod"}, {}}, .locks = {.tool = "go"}};
    const Anchors anchors;
    const Measurement scanned = Scanner::measureCategory(go, anchors);
    EXPECT_TRUE(scanned.inUse.empty());
    EXPECT_EQ(scanned.items, 3);
    const auto before = test::snapshot(home);
    const BusyProcess download("go", home, home / "mod/cache/download/x/@v/v1.lock", BusyProcess::Lock::flock);
    const CleanOutcome outcome = Scanner::cleanCategory(go, anchors);
    EXPECT_EQ(outcome.inUse, (std::vector<InUseItem>{{(home / "mod/cache").string(), "go", download.pid()}}));
    auto expected = before;
    for (const char* gone : {"mod/example.com", "mod/example.com/y", "mod/example.com/y/go.mod"}) expected.erase(gone);
    EXPECT_EQ(test::snapshot(home), expected);

    CleanCategory whole = go;
    whole.locks.wholeFolder = true;
    test::writeFile(home / "mod/example.com/z/go.mod", 500);
    const auto all = test::snapshot(home);
    const CleanOutcome kept = Scanner::cleanCategory(whole, anchors);
    EXPECT_EQ(kept.inUse, (std::vector<InUseItem>{{(home / "mod").string(), "go", download.pid()}}));
    EXPECT_EQ(kept.deleted, 0);
    EXPECT_EQ(test::snapshot(home), all);
}

// A project build folder is in use while a process of the user works in its project or has a file
// in it open; a process working above the projects makes none of them busy.
TEST(InUse, ABuildFolderOfAProjectAtWorkStays) {
    TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    test::buildTree(home, {"f code/app/src/main.rs 100", "f code/app/target/debug/app 4000",
                           "f code/web/node_modules/x/index.js 1000", "f code/tool/Cargo.toml 10",
                           "f code/tool/target/debug/tool-test 2000"});
    const std::vector<fs::path> found{home / "code/app/target", home / "code/web/node_modules",
                                      home / "code/tool/target"};
    const CleanCategory builds{.id = "buildfolders",
                               .kind = EntriesKind{{home / "code"}, [found] { return found; }, {home / "code"}},
                               .locks = {.projects = true}};
    const auto before = test::snapshot(home);
    const BusyProcess shell("bash", home / "code/app/src");
    const BusyProcess running("tool-test", home / "code", home / "code/tool/target/debug/tool-test");
    const std::vector<InUseItem> used{{(home / "code/app/target").string(), "bash", shell.pid()},
                                      {(home / "code/tool/target").string(), "tool-test", running.pid()}};

    const Anchors anchors;
    const Measurement m = Scanner::measureCategory(builds, anchors);
    EXPECT_EQ(m.inUse, used);
    EXPECT_EQ(m.items, 1);
    const Scanner::Preview p = Scanner::previewCategory(builds, anchors);
    EXPECT_EQ(p.inUse, used);
    EXPECT_EQ(previewed(p), (std::vector<std::string>{home / "code/web/node_modules"}));
    const CleanOutcome outcome = Scanner::cleanCategory(builds, Anchors());
    EXPECT_EQ(outcome.inUse, used);
    EXPECT_EQ(outcome.deleted, 1);
    auto expected = before;
    std::erase_if(expected, [](const auto& e) { return e.first.starts_with("code/web/node_modules"); });
    EXPECT_EQ(test::snapshot(home), expected);
}

// Cargo's lock file beside its caches stops the whole category, and says which process holds it;
// npm, which locks nothing, has its cache in use while it runs, and its logs go.
TEST(InUse, ToolLocksAndRunningToolsNameTheirProcess) {
    TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    test::buildTree(home, {"f .cargo/.package-cache 0", "f .cargo/registry/cache/x.crate 3000",
                           "f .npm/_cacache/index-v5/a 100", "f .npm/_logs/debug.log 100"});
    const CleanCategory cargo{.id = "cargo",
                              .kind = ContentsKind{{home / ".cargo/registry/cache"}, {}},
                              .locks = {"cargo", {home / ".cargo/.package-cache"}}};
    const CleanCategory npm{.id = "npm",
                            .kind = ContentsKind{{home / ".npm/_cacache", home / ".npm/_logs"}, {}},
                            .locks = {"npm", {}, {home / ".npm/_cacache"}}};
    const auto before = test::snapshot(home);
    const BusyProcess build("cargo", home, home / ".cargo/.package-cache", BusyProcess::Lock::flock);
    const BusyProcess install("npm install left", home);
    const Anchors anchors;
    const std::vector<InUseItem> cargoUsed{{(home / ".cargo/.package-cache").string(), "cargo", build.pid()}};
    const std::vector<InUseItem> npmUsed{{(home / ".npm/_cacache").string(), "npm", install.pid()}};
    const Measurement c = Scanner::measureCategory(cargo, anchors);
    EXPECT_EQ(c.inUseBy, std::optional<std::string>("cargo"));
    EXPECT_EQ(c.inUse, cargoUsed);
    const Measurement n = Scanner::measureCategory(npm, anchors);
    EXPECT_EQ(n.inUse, npmUsed);
    EXPECT_EQ(n.items, 1);
    EXPECT_EQ(Scanner::cleanCategory(cargo, anchors).inUse, cargoUsed);
    EXPECT_EQ(Scanner::cleanCategory(npm, anchors).inUse, npmUsed);
    auto expected = before;
    expected.erase(".npm/_logs/debug.log");
    EXPECT_EQ(test::snapshot(home), expected);
}

}  // namespace
}  // namespace vastrel
