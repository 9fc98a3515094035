#include "cli/cli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/measure.h"
#include "model/catalogue.h"
#include "model/format_bytes.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult vastrelRun(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories) {
    std::ostringstream out, err;
    const int status = cli::run(args, categories, {out, err, false});
    return {status, out.str(), err.str()};
}

size_t indexOf(const std::vector<CleanCategory>& categories, std::string_view id) {
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].id == id) return i;
    throw std::runtime_error("no category " + std::string(id));
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(home / "Library/Caches/Homebrew/bottle.tar.gz", 120000);
        test::writeFile(home / "Library/Caches/app/cache.db", 30000);
        test::writeFile(home / ".Trash/old.txt", 1000);
        categories = homeCatalogue(home.path());
    }
    TempDir home;
    std::vector<CleanCategory> categories;
};

TEST_F(Cli, ListShowsEveryCategoryInOrderWithBadges) {
    const CliResult r = vastrelRun({"list"}, categories);
    ASSERT_EQ(r.status, 0);
    size_t at = 0;
    for (const CleanCategory& c : categories) {
        const size_t found = r.out.find("\n" + c.id + " ", at == 0 ? 0 : at);
        const size_t first = r.out.compare(0, c.id.size() + 1, c.id + " ") == 0 ? 0 : found;
        ASSERT_NE(first, std::string::npos) << c.id;
        EXPECT_GE(first, at) << c.id << " out of order";
        at = first;
        EXPECT_NE(r.out.find(c.detail), std::string::npos) << c.id;
    }
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("android ")) {
            EXPECT_NE(line.find("CAUTION ADVANCED"), std::string::npos) << line;
        }
        if (line.starts_with("derived ")) {
            EXPECT_EQ(line.find("CAUTION"), std::string::npos) << line;
        }
    }
}

TEST_F(Cli, ScanJsonGivesEveryIdOnceWithTheEnginesFigures) {
    const CliResult r = vastrelRun({"scan", "--json"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), categories.size());
    for (size_t i = 0; i < categories.size(); ++i) {
        const Measurement m = Scanner::measureCategory(categories[i]);
        EXPECT_EQ(json[i]["id"], categories[i].id);
        EXPECT_EQ(json[i]["bytes"], m.bytes);
        EXPECT_EQ(json[i]["items"], m.items);
    }
    EXPECT_EQ(json[indexOf(categories, "brew")]["items"], 1);
}

TEST_F(Cli, ScanTableNamesChosenCategoriesOnceWithTotal) {
    const CliResult r = vastrelRun({"scan", "trash", "brew", "trash"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    const Measurement brew = Scanner::measureCategory(categories[indexOf(categories, "brew")]);
    const Measurement trash = Scanner::measureCategory(categories[indexOf(categories, "trash")]);
    EXPECT_LT(r.out.find("Trash "), r.out.find("Homebrew Downloads "));
    EXPECT_EQ(r.out.find("Trash ", r.out.find("Trash ") + 1), std::string::npos);
    EXPECT_NE(r.out.find("Total"), std::string::npos);
    EXPECT_NE(r.out.find(formatBytes(brew.bytes + trash.bytes)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("User Caches"), std::string::npos);
}

TEST_F(Cli, ProgressOnlyOnATerminalAndNeverInTheResults) {
    for (bool terminal : {false, true}) {
        std::ostringstream out, err;
        ASSERT_EQ(cli::run({"scan", "--json"}, categories, {out, err, terminal}), 0);
        EXPECT_NO_THROW(nlohmann::json::parse(out.str()));
        if (terminal) {
            EXPECT_NE(err.str().find(std::to_string(categories.size()) + " of " + std::to_string(categories.size())),
                      std::string::npos);
            EXPECT_TRUE(err.str().ends_with("\r\033[K")) << "the progress line is cleared at the end";
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
}

struct UsageCase {
    std::vector<std::string> args;
    int status;
    const char* stream;  // "out" or "err"
    const char* text;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << a << " ";
}

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitStatusAndMessage) {
    const UsageCase& c = GetParam();
    const CliResult r = vastrelRun(c.args, homeCatalogue("/nonexistent"));
    EXPECT_EQ(r.status, c.status);
    const std::string& stream = std::string(c.stream) == "out" ? r.out : r.err;
    EXPECT_NE(stream.find(c.text), std::string::npos) << "out: " << r.out << "\nerr: " << r.err;
    if (c.status == 2) {
        EXPECT_TRUE(r.out.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(UsageCase{{"--help"}, 0, "out", "Usage: vastrel"},
                      UsageCase{{"scan", "-h"}, 0, "out", "Usage: vastrel"},
                      UsageCase{{"--version"}, 0, "out", "vastrel 0."}, UsageCase{{}, 2, "err", "missing command"},
                      UsageCase{{"frobnicate"}, 2, "err", "unknown command 'frobnicate'"},
                      UsageCase{{"--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"scan", "--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"scan", "derived", "nosuch"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"list", "extra"}, 2, "err", "unexpected argument 'extra'"},
                      UsageCase{{"preview", "--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"preview", "nosuch"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"clean"}, 2, "err", "name the categories to clean"},
                      UsageCase{{"clean", "--yes"}, 2, "err", "name the categories to clean"},
                      UsageCase{{"clean", "trash", "nosuch", "--yes"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"clean", "trash", "--frob"}, 2, "err", "unknown option '--frob'"}));

// The installed program on the real home folder of whoever runs the tests.
TEST(CliBinary, ScanJsonOfTheRealHomeParses) {
    const std::string out = test::shellOutput(std::string(VASTREL_BINARY) + " scan --json 2>/dev/null");
    const auto json = nlohmann::json::parse(out);
    std::multiset<std::string> ids;
    for (const auto& row : json) {
        ids.insert(row["id"].get<std::string>());
        EXPECT_GE(row["bytes"].get<std::int64_t>(), 0);
    }
    for (const CleanCategory& c : allCategories()) EXPECT_EQ(ids.count(c.id), 1u) << c.id;
    EXPECT_EQ(ids.size(), allCategories().size());
}

TEST(CliBinary, ListShowsAllThirtyCategoriesInOrder) {
    const std::string out = test::shellOutput(std::string(VASTREL_BINARY) + " list");
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with(" ")) ids.push_back(line.substr(0, line.find(' ')));
    std::vector<std::string> expected;
    for (const CleanCategory& c : allCategories()) expected.push_back(c.id);
    EXPECT_EQ(ids.size(), 30u);
    EXPECT_EQ(ids, expected);
    EXPECT_NE(out.find("\nsyslogs "), std::string::npos);
}

}  // namespace
}  // namespace vastrel
