// SPDX-License-Identifier: GPL-3.0-or-later
// "Untouched for N days": a project counts as untouched only when nothing in it, however deep, was
// modified or had its status changed since the cutoff; an installer the same by its own times.
#include "engine/age_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

// Everything a test makes had its status changed just now, and that cannot be set back: the cases
// that need an entry newer than the cutoff date it ahead, and put the cutoff between.
std::time_t fromNow(std::chrono::hours offset) {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + offset);
}

// Thirteen folders down, as deep as the edit the rule once missed, with a file at the bottom.
const std::string kDeep = "src/a/b/c/d/e/f/g/h/i/j/k/l/m";

void buildProject(const fs::path& p) {
    test::buildTree(p, {"f package.json 10", "f node_modules/x/index.js 100", "f " + kDeep + "/edit.js 10",
                        "f ../elsewhere/target 10", "l ../elsewhere/target link"});
}

// Dates every entry of the project (not a link's target) `age` ago.
void dateAll(const fs::path& p, std::chrono::hours age) {
    for (const auto& e : fs::recursive_directory_iterator(p)) test::setAge(e.path(), age);
}

struct AgeCase {
    const char* name;
    std::function<void(const fs::path& project)> date;
    std::chrono::hours cutoff;  // from now
    bool untouched;
};

TEST(AgeRule, AProjectIsUntouchedOnlyWhenNothingInItWasTouchedSinceTheCutoff) {
    const AgeCase cases[] = {
        {"nothing touched since the cutoff", [](const fs::path&) {}, 1h, true},
        {"an edit thirteen levels down", [](const fs::path& p) { test::setAge(p / kDeep / "edit.js", -2h); }, 1h,
         false},
        {"a folder made deep down", [](const fs::path& p) { test::setAge(p / kDeep, -2h); }, 1h, false},
        // A download or an unpacked archive carries old dates; its status change cannot be set back.
        {"old modification times but a recent status change", [](const fs::path& p) { dateAll(p, 24h * 1000); }, -1h,
         false},
        {"an edit inside the build folder does not count",
         [](const fs::path& p) { test::setAge(p / "node_modules/x/index.js", -2h); }, 1h, true},
        {"a link's own time, not its target's", [](const fs::path& p) { test::setAge(p / "../elsewhere/target", -2h); },
         1h, true},
    };
    for (const AgeCase& c : cases) {
        TempDir dir;
        const fs::path project = dir / "p";
        buildProject(project);
        c.date(project);
        const Anchors anchors;
        EXPECT_EQ(Scanner::untouchedSince(project, {(project / "node_modules").string()}, fromNow(c.cutoff), anchors),
                  c.untouched)
            << c.name;
    }
}

// What cannot be looked through may hold the recent edit: the project counts as in use.
TEST(AgeRule, AProjectWithAFolderThatCannotBeReadCountsAsTouched) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    const fs::path project = dir / "p";
    buildProject(project);
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
    for (const char* locked : {"src/a/b/c", "src/a"}) {
        ::chmod((project / locked).c_str(), 0);
        const std::string untouched = test::runAsNobody([&] {
            const Anchors anchors;
            return std::to_string(Scanner::untouchedSince(project, {}, fromNow(1h), anchors));
        });
        ::chmod((project / locked).c_str(), 0755);
        EXPECT_EQ(untouched, "0") << locked;
    }
    const Anchors anchors;
    EXPECT_TRUE(Scanner::untouchedSince(project, {}, fromNow(1h), anchors));
}

// A CMake build tree deep inside its project (out/build/x) goes only when the project it was built
// from is untouched, not merely the folders between them.
TEST(AgeRule, ACMakeBuildTreeBelongsToTheProjectItsCacheNames) {
    for (const bool edited : {false, true}) {
        TempDir dir;
        const fs::path project = dir / "Projects/p", tree = project / "out/build/x64-debug";
        test::buildTree(project, {"f CMakeLists.txt 10", "f src/main.cpp 10", "f out/build/x64-debug/app.o 10"});
        std::ofstream(tree / "CMakeCache.txt") << "CMAKE_HOME_DIRECTORY:INTERNAL=" << project.string() << "\n";
        if (edited) test::setAge(project / "src/main.cpp", -2h);
        const auto find =
            Scanner::buildFoldersUntouchedSince([&] { return std::vector<fs::path>{tree}; }, fromNow(1h), dir.path());
        EXPECT_EQ(find().size(), edited ? 0u : 1u) << (edited ? "edited" : "untouched");
    }
}

TEST(AgeRule, AnInstallerIsOldOnlyByTheNewerOfItsTimes) {
    const struct {
        const char* name;
        std::chrono::hours age;     // its modification time, before now
        std::chrono::hours cutoff;  // from now
        bool old;
    } cases[] = {
        {"dated long ago, changed just now", 24h * 1000, -24h, false},
        {"both times before the cutoff", 24h * 1000, 1h, true},
        {"dated after the cutoff", -2h, 1h, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::writeFile(dir / "Downloads/tool.deb", 10);
        test::setAge(dir / "Downloads/tool.deb", c.age);
        const auto find = Scanner::itemsModifiedBefore(
            [&] { return std::vector<fs::path>{dir / "Downloads/tool.deb"}; }, fromNow(c.cutoff), dir.path());
        EXPECT_EQ(find().size(), c.old ? 1u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace vastrel
