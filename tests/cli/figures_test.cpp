// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure is what the clean frees: for small homes shaped like the ones that went wrong (hard
// links within, across and outside categories, pnpm, Cargo, many small folders, roots that stay),
// what a scan promises for one category and for two together is what du of the home gains when
// exactly that is cleaned, and the command line says so in its total and its freed figure.
#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "engine/measure.h"
#include "model/combined_bytes.h"
#include "model/format_bytes.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct FigureCase {
    const char* name;
    std::vector<std::string> home;
    std::vector<std::string> ids;  // cleaned together
};

void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class Figures : public ::testing::TestWithParam<FigureCase> {};

using test::duBytes;

TEST_P(Figures, AreWhatTheCleanFrees) {
    const FigureCase& c = GetParam();
    TempDir dir;
    const fs::path home = dir / "home";
    test::buildTree(home, c.home);
    const std::vector<CleanCategory> categories =
        homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
    std::vector<Measurement> measured;
    for (const std::string& id : c.ids)
        for (const CleanCategory& category : categories)
            if (category.id == id) measured.push_back(Scanner::measureCategory(category));
    ASSERT_EQ(measured.size(), c.ids.size());
    const std::int64_t figure = combinedBytes(measured);

    std::ostringstream scanOut, cleanOut, err;
    std::vector<std::string> args{"scan"};
    args.insert(args.end(), c.ids.begin(), c.ids.end());
    ASSERT_EQ(cli::run(args, categories, {scanOut, err, false}), 0) << err.str();
    const std::int64_t before = duBytes(home);
    args = {"clean", "--yes"};
    args.insert(args.end(), c.ids.begin(), c.ids.end());
    ASSERT_EQ(cli::run(args, categories, {cleanOut, err, false}), 0) << cleanOut.str() << err.str();
    const std::int64_t gained = before - duBytes(home);

    EXPECT_GT(gained, 0);
    EXPECT_EQ(figure, gained);
    const std::string shown = formatBytes(gained);
    EXPECT_NE(scanOut.str().find("\nTotal  "), std::string::npos) << scanOut.str();
    EXPECT_NE(scanOut.str().find(shown, scanOut.str().find("\nTotal  ")), std::string::npos)
        << "expected " << shown << " in\n" << scanOut.str();
    EXPECT_NE(cleanOut.str().find("Freed " + shown + "."), std::string::npos)
        << "expected " << shown << " in\n" << cleanOut.str();
}

const std::vector<std::string> kProject{"f src/app/package.json 10"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> manySmallFolders() {
    std::vector<std::string> tree;
    for (int i = 0; i < 300; ++i) tree.push_back("f .cache/thumbnails/d" + std::to_string(i) + "/t.png 100");
    return tree;
}

const std::vector<std::string> kLinkedInOne{"f .cache/tool/a 80000", "h .cache/tool/a .cache/tool/sub/b",
                                             "f .cache/tool/c 3000"};
const std::vector<std::string> kLinkedInTwo{"f .cache/tool/a 80000", "h .cache/tool/a .cache/pip/http/b",
                                             "f .cache/pip/http/c 5000", "f .cache/tool/d 3000"};
const std::vector<std::string> kLinkedOutside{"f .cache/tool/a 80000", "h .cache/tool/a Documents/keep",
                                               "h .cache/tool/a .cache/pip/a", "f .cache/tool/d 3000"};
// pnpm's store holds the files that every project's node_modules links to.
const std::vector<std::string> kPnpm = with(kProject, {"f .local/share/pnpm/store/v3/files/00/aa 40000",
                                                       "f .local/share/pnpm/store/v3/files/01/bb 20000",
                                                       "h .local/share/pnpm/store/v3/files/00/aa "
                                                       "src/app/node_modules/.pnpm/left-pad/index.js",
                                                       "h .local/share/pnpm/store/v3/files/01/bb "
                                                       "src/app/node_modules/.pnpm/right-pad/index.js",
                                                       "f .local/share/pnpm/store/v3/index/x 900"});
// Cargo's binary is a hard link of the one in deps.
const std::vector<std::string> kCargo{"f src/rs/Cargo.toml 10", "f src/rs/target/debug/deps/app-1f2e 90000",
                                      "h src/rs/target/debug/deps/app-1f2e src/rs/target/debug/app",
                                      "f src/rs/target/debug/incremental/s/q 7000", "f .cache/tool/x 100"};
const std::vector<std::string> kTrash{"f .local/share/Trash/files/report.pdf 4000",
                                      "f .local/share/Trash/files/old/a.txt 1000",
                                      "f .local/share/Trash/info/report.pdf.trashinfo 100",
                                      "f .local/share/Trash/info/old.trashinfo 100"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Homes, Figures,
    ::testing::Values(
        FigureCase{"LinkedTwiceInOneCategory", kLinkedInOne, {"dotcache"}},
        // pip's folder is there, empty.
        FigureCase{"LinkedTwiceInOneCategoryWithAnother", with(kLinkedInOne, {"d .cache/pip"}), {"dotcache", "pip"}},
        FigureCase{"LinkedFromTwoCategoriesOneCleaned", kLinkedInTwo, {"dotcache"}},
        FigureCase{"LinkedFromTwoCategoriesBothCleaned", kLinkedInTwo, {"dotcache", "pip"}},
        FigureCase{"LinkOutsideEveryCategory", kLinkedOutside, {"dotcache"}},
        FigureCase{"LinkOutsideEveryCategoryBothCleaned", kLinkedOutside, {"dotcache", "pip"}},
        FigureCase{"PnpmStoreAlone", kPnpm, {"npm"}},
        FigureCase{"PnpmNodeModulesAlone", kPnpm, {"buildfolders"}},
        FigureCase{"PnpmStoreAndNodeModules", kPnpm, {"npm", "buildfolders"}},
        FigureCase{"CargoTarget", kCargo, {"buildfolders"}},
        FigureCase{"CargoTargetAndCaches", kCargo, {"buildfolders", "dotcache"}},
        FigureCase{"ManySmallFolders", manySmallFolders(), {"dotcache"}},
        FigureCase{"ManySmallFoldersAndTrash", with(manySmallFolders(), kTrash), {"dotcache", "trash"}},
        FigureCase{"TrashRootsStay", kTrash, {"trash"}},
        // A folder that would hold another record's place stays although that place is not there.
        FigureCase{"HolderOfAMissingExclusionStays", {"f .cache/mozilla/other/f 10000", "f .cache/tool/g 5000"},
                   {"dotcache"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace vastrel
