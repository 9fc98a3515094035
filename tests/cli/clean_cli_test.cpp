#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "model/catalogue.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome vastrel(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories,
                bool inIsTerminal = false, const std::string& typed = "") {
    std::ostringstream out, err;
    std::istringstream in(typed);
    const int status = cli::run(args, categories, {out, err, false, &in, inIsTerminal});
    return {status, out.str(), err.str()};
}

class CleanCli : public ::testing::Test {
protected:
    void SetUp() override {
        test::buildTree(home.path(),
                        {"f Library/Caches/Homebrew/bottle.tar.gz 120000", "f Library/Caches/app/cache.db 30000",
                         "f Library/Caches/app/sub/x 5000", "f Library/Caches/Google/Chrome/data 4000",
                         "f Library/Caches/Google/Other/y 100", "f .Trash/old.txt 1000", "f .cache/yarn/pkg 2000",
                         "f .cache/tool/blob 3000", "f Documents/notes.txt 10", "l ../Documents .cache/docs"});
        categories = homeCatalogue(home.path());
    }
    TempDir home;
    std::vector<CleanCategory> categories;
};

// Whatever preview lists is exactly what clean removes: those items go, everything else stays.
TEST_F(CleanCli, CleanRemovesExactlyWhatPreviewListed) {
    const std::vector<std::string> ids{"usercaches", "trash", "dotcache"};
    std::vector<std::string> args{"preview", "--json"};
    args.insert(args.end(), ids.begin(), ids.end());
    const Outcome preview = vastrel(args, categories);
    ASSERT_EQ(preview.status, 0) << preview.err;
    std::set<std::string> listed;
    for (const auto& category : nlohmann::json::parse(preview.out))
        for (const auto& item : category["items"])
            listed.insert(fs::path(item["path"].template get<std::string>()).lexically_relative(home.path()).string());
    EXPECT_EQ(listed, (std::set<std::string>{"Library/Caches/app", "Library/Caches/Google/Other", ".Trash/old.txt",
                                             ".cache/tool", ".cache/docs"}));

    auto expected = test::snapshot(home.path());
    std::erase_if(expected, [&](const auto& entry) {
        for (const std::string& item : listed)
            if (entry.first == item || entry.first.starts_with(item + "/")) return true;
        return false;
    });
    args = {"clean", "--yes"};
    args.insert(args.end(), ids.begin(), ids.end());
    const Outcome clean = vastrel(args, categories);
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(test::snapshot(home.path()), expected);
    EXPECT_NE(clean.out.find("User Caches (usercaches): removed 2 items"), std::string::npos) << clean.out;
    EXPECT_NE(clean.out.find("Trash (trash): removed 1 item,"), std::string::npos) << clean.out;
}

TEST_F(CleanCli, PreviewTextShowsEachItemWithItsSizeAndATotal) {
    const Outcome r = vastrel({"preview", "brew", "logs"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Homebrew Downloads (brew): 1 item, 123 KB\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("123 KB  " + (home / "Library/Caches/Homebrew/bottle.tar.gz").string()), std::string::npos);
    EXPECT_NE(r.out.find("User Logs (logs): nothing to remove\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Total: 123 KB in 1 item\n"), std::string::npos) << r.out;
}

struct ConfirmCase {
    const char* name;
    bool terminal;
    bool yes;
    const char* typed;
    int status;
    bool removed;
    const char* message;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class CleanConfirmation : public CleanCli, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(CleanConfirmation, RemovesOnlyWhenConfirmed) {
    const ConfirmCase& c = GetParam();
    std::vector<std::string> args{"clean", "trash"};
    if (c.yes) args.push_back("--yes");
    const Outcome r = vastrel(args, categories, c.terminal, c.typed);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(!fs::exists(home / ".Trash/old.txt"), c.removed);
    EXPECT_TRUE(fs::exists(home / ".Trash"));
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CleanConfirmation,
    ::testing::Values(ConfirmCase{"NoTerminalNoYesRefuses", false, false, "y\n", 2, false, "add --yes"},
                      ConfirmCase{"NoTerminalWithYes", false, true, "", 0, true, "removed 1 item"},
                      ConfirmCase{"TerminalYes", true, false, "y\n", 0, true, "Continue? [y/N]"},
                      ConfirmCase{"TerminalNo", true, false, "n\n", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalJustEnter", true, false, "\n", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalClosed", true, false, "", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalWithYesAsksNothing", true, true, "", 0, true, "Freed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CleanCliOutcome, ItemsNotRemovedAreNamedAndTheStatusIsOne) {
    TempDir dir;
    test::buildTree(dir.path(), {"f a 10"});
    const std::vector<CleanCategory> categories{
        {.id = "found",
         .name = "Found",
         .kind = EntriesKind{{},
                             [&] {
                                 return test::under(dir.path(), {"a", "gone"});
                             }}},
        {.id = "other", .name = "Other", .kind = EntriesKind{{}, [] { return std::vector<fs::path>{}; }}}};
    const Outcome r = vastrel({"clean", "--yes", "found", "other"}, categories);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Found (found): removed 1 item, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  not removed: gone\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Other (other): nothing to remove\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; 1 item could not be removed.\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "a"));
}

// Each password category makes its own administrator call; its one-line reason is shown as given.
TEST(CleanCliOutcome, PasswordCategoriesAreCleanedOneCallEach) {
    std::vector<std::string> calls;
    auto admin = [&](std::string id, CleanOutcome outcome) {
        return [&calls, id, outcome] {
            calls.push_back(id);
            return outcome;
        };
    };
    const std::vector<CleanCategory> categories{
        {.id = "plain", .name = "Plain", .kind = CustomKind{{}, {}, admin("plain", {1, {}})}},
        {.id = "logs",
         .name = "Logs",
         .kind = CustomKind{{}, {}, admin("logs", {0, {"Cancelled: no administrator password was given."}})},
         .needsAdmin = true},
        {.id = "caches", .name = "Caches", .kind = CustomKind{{}, {}, admin("caches", {4, {}})}, .needsAdmin = true}};
    const Outcome r = vastrel({"clean", "--yes", "logs", "plain", "caches"}, categories);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"logs", "plain", "caches"}));
    EXPECT_NE(r.out.find("Logs (logs): removed 0 items, Zero KB freed\n"
                         "  not removed: Cancelled: no administrator password was given.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Caches (caches): removed 4 items"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "Logs asks for the administrator password.\nCaches asks for the administrator password.\n");

    const Outcome preview = vastrel({"preview", "logs"}, categories);
    EXPECT_EQ(preview.status, 0);
    EXPECT_EQ(preview.out, "Logs (logs): cleaned by its own tool\nTotal: Zero KB in 0 items\n");
}

Outcome purge(const cli::MemoryActions& actions, const std::vector<std::string>& args = {}) {
    std::ostringstream out, err;
    const int status = cli::purgeMemoryCommand(args, actions, {out, err});
    return {status, out.str(), err.str()};
}

TEST(PurgeMemoryCli, ReportsReleasedAndAvailableOrTheReason) {
    constexpr std::int64_t GB = 1'000'000'000;
    std::vector<MemoryInfo> readings;
    auto reading = [&] {
        const MemoryInfo m = readings.front();
        readings.erase(readings.begin());
        return m;
    };
    std::optional<std::string> failure;
    const cli::MemoryActions actions{[&] { return failure; }, reading, std::chrono::milliseconds(0)};

    readings = {{16 * GB, 10 * GB}, {16 * GB, 8 * GB}};
    Outcome r = purge(actions);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "RAM freed: 2 GB released. 8 GB now available.\n");

    // Memory that reads higher afterwards released nothing.
    readings = {{16 * GB, 8 * GB}, {16 * GB, 9 * GB}};
    EXPECT_EQ(purge(actions).out, "RAM freed: Zero KB released. 7 GB now available.\n");

    for (const auto& [reason, line] :
         {std::pair<std::string, std::string>{"Cancelled.", "RAM not freed: Cancelled.\n"}, {"", "RAM not freed.\n"}}) {
        failure = reason;
        readings = {{16 * GB, 8 * GB}, {16 * GB, 8 * GB}};
        r = purge(actions);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, line);
    }
    EXPECT_EQ(purge(actions, {"--now"}).status, 2);
}

}  // namespace
}  // namespace vastrel
