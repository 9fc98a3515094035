// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::BusyProcess;

// Outcome of one in-process run of the command line: the exit status and what it wrote to its
// output stream.
struct BusyRun {
    int status;
    std::string out;
};

// Calls the command line directly, with fresh streams for each run, so text from one command
// cannot satisfy a check on the next. The error stream is captured but not handed back.
BusyRun busyRun(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories) {
    std::ostringstream out, err;
    const int status = cli::run(args, categories, {out, err, false});
    return {status, out.str()};
}

// A project someone builds in and Cargo at work: scan, preview and clean leave what they use, name
// it with the tool and its process, as text and as JSON; a clean that left something selected ends
// with 1, and once they are done the same clean removes it and ends with 0.
TEST(InUseCli, WhatIsInUseIsLeftAndSaidSo) {
    test::TempDir dir;
    // Resolves symbolic links in the temporary path, since the system reports a process's working
    // directory resolved and the expected paths below are compared as exact strings.
    const fs::path home = fs::canonical(dir.path());
    // Two projects, so that holding code/app still leaves code/web for the same category to
    // remove.
    test::buildTree(home, {"f code/app/Cargo.toml 10", "f code/app/src/main.rs 100", "f code/app/target/debug/app 4000",
                           "f code/web/package.json 10", "f code/web/node_modules/x/index.js 1000",
                           "f .cargo/.package-cache 0", "f .cargo/registry/cache/x.crate 3000"});
    const std::vector<CleanCategory> categories = homeCatalogue(home);
    const std::string target = (home / "code/app/target").string(), lock = (home / ".cargo/.package-cache").string();
    // Taken before either process starts, as the baseline for what the blocked clean may change.
    auto before = test::snapshot(home);
    {
        // The shell stands in src, beside target and not within it, so target is held because its
        // project is in use. Both processes last until this block closes.
        const BusyProcess shell("bash", home / "code/app/src");
        const BusyProcess cargo("cargo", home, lock, BusyProcess::Lock::flock);
        const std::string byShell = "in use by bash (pid " + std::to_string(shell.pid()) + ")";
        // Builds the whole expected array with its single entry, so an extra entry or an extra key
        // fails the comparison too.
        const auto used = [](const std::string& path, const char* tool, int pid) {
            return nlohmann::json::array({{{"path", path}, {"tool", tool}, {"pid", pid}}});
        };

        const BusyRun scan = busyRun({"scan", "buildfolders", "cargo"}, categories);
        EXPECT_EQ(scan.status, 1);  // Cargo's caches could not be measured
        EXPECT_NE(scan.out.find("Project Build Folders (buildfolders) leaves what is in use:\n  in use: " + target +
                                ": " + byShell + "\n"),
                  std::string::npos)
            << scan.out;
        EXPECT_NE(scan.out.find("In use by cargo"), std::string::npos) << scan.out;
        const auto scanJson =
            nlohmann::json::parse(busyRun({"scan", "--json", "buildfolders", "cargo"}, categories).out);
        EXPECT_EQ(scanJson.at(0).at("inUse"), used(target, "bash", shell.pid())) << scanJson.dump();
        // Only code/web/node_modules counts; the held target is not an item.
        EXPECT_EQ(scanJson.at(0).at("items"), 1);
        EXPECT_EQ(scanJson.at(1).at("inUse"), used(lock, "cargo", cargo.pid())) << scanJson.dump();

        const BusyRun preview = busyRun({"preview", "buildfolders"}, categories);
        EXPECT_EQ(preview.status, 0);
        EXPECT_NE(preview.out.find("  in use: " + target + ": " + byShell + "\n"), std::string::npos) << preview.out;
        // An item's line would end right after the path, while the in-use line goes on with a
        // colon, so this search matches only the former.
        EXPECT_EQ(preview.out.find(target + "\n"), std::string::npos) << preview.out;
        const auto previewJson = nlohmann::json::parse(busyRun({"preview", "--json", "buildfolders"}, categories).out);
        EXPECT_EQ(previewJson.at(0).at("inUse"), used(target, "bash", shell.pid()));
        EXPECT_EQ(previewJson.at(0).at("items"),
                  nlohmann::json::array({{{"path", (home / "code/web/node_modules").string()},
                                          {"bytes", test::duBytes(home / "code/web/node_modules")}}}));

        const BusyRun clean = busyRun({"clean", "--yes", "buildfolders", "cargo"}, categories);
        EXPECT_EQ(clean.status, 1);
        EXPECT_NE(clean.out.find("  in use: " + target + ": " + byShell + "\n"), std::string::npos) << clean.out;
        EXPECT_NE(clean.out.find("Cargo Registry & Git Caches (cargo): In use by cargo"), std::string::npos)
            << clean.out;
        // Drops node_modules and everything below it from the baseline; equality then proves that
        // nothing else was removed, Cargo's files included.
        std::erase_if(before, [](const auto& e) { return e.first.starts_with("code/web/node_modules"); });
        EXPECT_EQ(test::snapshot(home), before);
    }
    // Reuses the same categories after both processes are gone, so use has to be looked up on each
    // run and not kept from when the catalogue was built.
    const BusyRun clean = busyRun({"clean", "--yes", "buildfolders", "cargo"}, categories);
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out.find("in use"), std::string::npos) << clean.out;
    EXPECT_FALSE(fs::exists(home / "code/app/target"));
    EXPECT_FALSE(fs::exists(home / ".cargo/registry/cache/x.crate"));
}

}  // namespace
}  // namespace vastrel
