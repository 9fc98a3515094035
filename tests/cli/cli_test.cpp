// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "cli/descriptor_output.h"
#include "cli/parallel.h"
#include "cli/path_text.h"
#include "engine/measure.h"
#include "catalogue/catalogue.h"
#include "model/format_bytes.h"
#include "platform/limits.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

// Checks the command line in two ways: inside this process, where cli::run writes to string
// streams over a catalogue built on a temporary home, and as the built program VASTREL_BINARY,
// started by a shell or a fork and judged by its output and exit status. The statuses expected
// throughout are 0 for success, 1 for a category that failed, is in use or is incomplete, 2 for
// wrong usage and 3 for output that could not be written. Jobs that change the user or a process
// limit run through runAsNobody or runInChild and hand back a string, which the test then checks.
// Smaller tests cover the helpers for path quoting, base64, descriptor output and parallel jobs.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Passes false for the terminal flag, so a scan writes no progress line and err holds just
// messages. Both streams are copied out after the run has ended, so a result can outlive the
// streams.
CliResult vastrelRun(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories) {
    std::ostringstream out, err;
    const int status = cli::run(args, categories, {out, err, false});
    return {status, out.str(), err.str()};
}

// Throws on an unknown id instead of returning a marker value: callers use the result directly as
// an index, and a misspelt id then fails the test with its name instead of reading past the end.
size_t indexOf(const std::vector<CleanCategory>& categories, std::string_view id) {
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].id == id) return i;
    throw std::runtime_error("no category " + std::string(id));
}

// Gives each test a fresh temporary home with one file in the Homebrew cache, one in an
// application cache and one in the trash. The catalogue is built after the files are written, so
// that checks for what exists find them. Tests rely on there being exactly one bottle and one
// trashed file when they expect an item count of 1.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(home / ".cache/Homebrew/bottle.tar.gz", 120000);
        test::writeFile(home / "Library/Caches/app/cache.db", 30000);
        test::writeFile(home / ".local/share/Trash/files/old.txt", 1000);
        categories = homeCatalogue(home.path());
    }
    TempDir home;
    std::vector<CleanCategory> categories;
};

// Only the categories this system has, unless --all asks for every record, marked.
TEST_F(Cli, ListShowsTheCategoriesHereInOrderWithBadges) {
    const CliResult all = vastrelRun({"list", "--all"}, categories);
    ASSERT_EQ(all.status, 0);
    // The first row has no newline before it, hence the second alternative. The space after the id
    // keeps one id from matching another that merely begins with it.
    for (const CleanCategory& c : categories)
        EXPECT_EQ(all.out.find("\n" + c.id + " ") != std::string::npos || all.out.starts_with(c.id + " "), true) << c.id;
    // With --all these three rows must still appear, as the loop above checks, but carry the mark
    // at the very end of the line.
    std::istringstream allLines(all.out);
    for (std::string line; std::getline(allLines, line);)
        for (const char* id : {"derived ", "logs ", "usercaches "})
            if (line.starts_with(id)) EXPECT_TRUE(line.ends_with("NOT HERE")) << line;
    // JSON without --all is filtered as the text is: each entry has to be one with a location on
    // Linux.
    const auto json = nlohmann::json::parse(vastrelRun({"list", "--json"}, categories).out);
    for (const auto& c : json) EXPECT_TRUE(c["linuxLocations"].get<bool>()) << c["id"];

    const CliResult r = vastrelRun({"list"}, categories);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("NOT HERE"), std::string::npos);
    EXPECT_EQ(r.out.find("\nderived "), std::string::npos);
    // Position of the last row found. Each search starts here, so a category listed before its
    // predecessor is not found further on and trips the ASSERT below.
    size_t at = 0;
    for (const CleanCategory& c : categories) {
        if (!existsHere(c)) continue;
        const size_t found = r.out.find("\n" + c.id + " ", at == 0 ? 0 : at);
        // A row at the very start of the output has no newline to search for, so it is recognised
        // by comparing the first characters and given position 0. If that row belonged to a later
        // category, EXPECT_GE would report it, since 0 is then less than at.
        const size_t first = r.out.compare(0, c.id.size() + 1, c.id + " ") == 0 ? 0 : found;
        ASSERT_NE(first, std::string::npos) << c.id;
        EXPECT_GE(first, at) << c.id << " out of order";
        at = first;
        // The category's description has to be printed too, not just its id.
        EXPECT_NE(r.out.find(c.detail), std::string::npos) << c.id;
    }
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // The two rows show both sides of the badge: android must carry it, dotcache must not.
        if (line.starts_with("android ")) {
            EXPECT_NE(line.find("CAUTION ADVANCED"), std::string::npos) << line;
        }
        if (line.starts_with("dotcache ")) {
            EXPECT_EQ(line.find("CAUTION"), std::string::npos) << line;
        }
    }
}

TEST_F(Cli, ScanJsonGivesEveryIdOnceWithTheEnginesFigures) {
    const CliResult r = vastrelRun({"scan", "--json"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_TRUE(json.is_array());
    // The expected rows are worked out apart from the command, by filtering the catalogue and
    // measuring each category directly, so the JSON has to agree in order as well as in figures.
    // The size check is an ASSERT because the loop indexes json by the positions in this list.
    const std::vector<CleanCategory> here = onlyThoseHere(categories);
    ASSERT_EQ(json.size(), here.size());
    for (size_t i = 0; i < here.size(); ++i) {
        const Measurement m = Scanner::measureCategory(here[i]);
        EXPECT_EQ(json[i]["id"], here[i].id);
        EXPECT_EQ(json[i]["bytes"], m.bytes);
        EXPECT_EQ(json[i]["items"], m.items);
    }
    // A fixed number beside the computed ones: if scan and the direct measurement both missed the
    // bottle, the loop above would still pass.
    EXPECT_EQ(json[indexOf(here, "brew")]["items"], 1);
}

TEST_F(Cli, ScanTableNamesChosenCategoriesOnceWithTotal) {
    // Trash is named twice and ahead of brew, to show that rows follow the order of the arguments
    // and that a repeated name counts once.
    const CliResult r = vastrelRun({"scan", "trash", "brew", "trash"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    const Measurement brew = Scanner::measureCategory(categories[indexOf(categories, "brew")]);
    const Measurement trash = Scanner::measureCategory(categories[indexOf(categories, "trash")]);
    EXPECT_LT(r.out.find("Trash "), r.out.find("Homebrew Downloads "));
    // The second search starts one character after the first match, so it finds a repeated row if
    // there is one.
    EXPECT_EQ(r.out.find("Trash ", r.out.find("Trash ") + 1), std::string::npos);
    EXPECT_NE(r.out.find("Total"), std::string::npos);
    // The sum takes trash once. Had the repeated argument been measured again, the total would
    // come out as brew plus twice trash.
    EXPECT_NE(r.out.find(formatBytes(brew.bytes + trash.bytes)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("User Caches"), std::string::npos);
}

TEST_F(Cli, ProgressOnlyOnATerminalAndNeverInTheResults) {
    // Both rounds ask for JSON, and standard output must parse in both: progress belongs to the
    // error stream even when a terminal is attached.
    for (bool terminal : {false, true}) {
        std::ostringstream out, err;
        ASSERT_EQ(cli::run({"scan", "--json"}, categories, {out, err, terminal}), 0);
        EXPECT_TRUE(nlohmann::json::accept(out.str()));
        if (terminal) {
            // The count has to reach its end, such as "7 of 7" for seven categories, with the
            // number taken from the categories present here.
            const std::string here = std::to_string(onlyThoseHere(categories).size());
            EXPECT_NE(err.str().find(here + " of " + here), std::string::npos) << err.str();
            // A carriage return followed by the terminal's erase-to-end-of-line sequence leaves an
            // empty line for whatever is printed next.
            EXPECT_TRUE(err.str().ends_with("\r\033[K")) << "the progress line is cleared at the end";
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
}

// One command line and what it must produce. The text is looked for as a substring of the chosen
// stream, so a case pins the telling part of a message and not its whole wording.
struct UsageCase {
    std::vector<std::string> args;
    int status;
    const char* stream;  // "out" or "err"
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. With it a failing case is shown as its arguments; the empty command line prints as
// nothing.
void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << a << " ";
}

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitStatusAndMessage) {
    const UsageCase& c = GetParam();
    // The home does not exist, so no case depends on files, and the clean cases have nothing under
    // it to remove.
    const CliResult r = vastrelRun(c.args, homeCatalogue("/nonexistent"));
    EXPECT_EQ(r.status, c.status);
    const std::string& stream = std::string(c.stream) == "out" ? r.out : r.err;
    EXPECT_NE(stream.find(c.text), std::string::npos) << "out: " << r.out << "\nerr: " << r.err;
    // Wrong usage must leave standard output empty, so that a script reading it never takes a
    // message for results.
    if (c.status == 2) {
        EXPECT_TRUE(r.out.empty());
    }
}

// A bad word fails the whole command even when it follows a good one: `scan npm nosuch` must name
// nosuch and print no row for npm. A known category with no place on this system, such as derived,
// gets its own message instead of "unknown category".
INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(UsageCase{{"--help"}, 0, "out", "Usage: vastrel"},
                      UsageCase{{"scan", "-h"}, 0, "out", "Usage: vastrel"},
                      UsageCase{{"--version"}, 0, "out", "vastrel 0."}, UsageCase{{}, 2, "err", "missing command"},
                      UsageCase{{"frobnicate"}, 2, "err", "unknown command 'frobnicate'"},
                      UsageCase{{"--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"scan", "--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"scan", "npm", "nosuch"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"scan", "derived"}, 2, "err", "'derived' has no location on this system"},
                      UsageCase{{"clean", "logs", "--yes"}, 2, "err", "'logs' has no location on this system"},
                      UsageCase{{"list", "extra"}, 2, "err", "unexpected argument 'extra'"},
                      UsageCase{{"list", "--all", "--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"preview", "--frob"}, 2, "err", "unknown option '--frob'"},
                      UsageCase{{"preview", "nosuch"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"clean"}, 2, "err", "name the categories to clean"},
                      UsageCase{{"clean", "--yes"}, 2, "err", "name the categories to clean"},
                      UsageCase{{"clean", "trash", "nosuch", "--yes"}, 2, "err", "unknown category 'nosuch'"},
                      UsageCase{{"clean", "trash", "--frob"}, 2, "err", "unknown option '--frob'"}));

TEST(ShownPath, QuotesOnlyUnprintableNamesAsLsDoes) {
    // A name is quoted just when it holds something unprintable. It is then split into plain runs
    // in '...' and escaped runs in $'...': "a\nb" becomes 'a', $'\n' and 'b' set side by side.
    // Neighbouring escapes share one run, a name that starts with an escape gets an empty '' in
    // front, and one that ends with an escape gets nothing after it. An apostrophe is written '\''
    // there but left alone in a printable name. Control bytes without a letter escape use three
    // octal digits, so 0x1F gives \037.
    struct Case {
        std::string path, shown;
    } cases[] = {
        // Printable names stay as they are, shell characters and all.
        {"/home/a b/it's $x!", "/home/a b/it's $x!"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\nb", "'a'$'\\n''b'"},
        {"\nb", "''$'\\n''b'"},
        {"a\n", "'a'$'\\n'"},
        {"a\n\nb", "'a'$'\\n\\n''b'"},
        {"it's\nx", "'it'\\''s'$'\\n''x'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"esc\x1B[31mred", "'esc'$'\\033''[31mred'"},
        {"\a\b\v\f\r\x1F\x7F", "''$'\\a\\b\\v\\f\\r\\037\\177'"},
        {"a\\b\n", "'a\\b'$'\\n'"},
        {"caf\xC3\xA9\n", "'caf\xC3\xA9'$'\\n'"},
        // Bytes that are not UTF-8, each escaped on its own.
        {"\xFF\xFEok", "''$'\\377\\376''ok'"},
        {"\xE2\x80", "''$'\\342\\200'"},
        {"\xED\xA0\x80", "''$'\\355\\240\\200'"},
        // Characters that are not printable: a C1 control and a line separator.
        {"\xC2\x85x", "''$'\\302\\205''x'"},
        {"e\u2028f", "'e'$'\\342\\200\\250''f'"},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::shownPath(c.path), c.shown) << c.shown;
}

TEST(Base64, MatchesTheStandardsExamples) {
    // One byte left over gives two characters and "==", two bytes give three and "=". The last
    // case needs its explicit length, or the string would stop at the zero byte; its 24 bits split
    // into 63, 63, 56 and 0, which are '/', '/', '4' and 'A'.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, encoded] : cases) EXPECT_EQ(cli::base64(bytes), encoded) << encoded;
}

// Names that could break a line or drive the terminal: the text is quoted, the JSON gives them back exactly.
class CliOddNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The names are a const member with an initialiser, so they are already set when SetUp
        // runs.
        for (const std::string& name : names) test::writeFile(home / ".local/share/Trash/files" / name, 10);
        categories = homeCatalogue(home.path());
    }
    TempDir home;
    std::vector<CleanCategory> categories;
    // In turn: a newline, which would split a row; an escape sequence that sets a terminal's
    // title; a lone byte that is not valid UTF-8, which a JSON string cannot hold; and an ordinary
    // name that must come through unquoted. Linux allows all of these in file names.
    const std::vector<std::string> names{"line\nbreak", "esc\x1B]0;title\a", "latin\xE9", "plain name"};
};

TEST_F(CliOddNames, PreviewTextQuotesThemOnOneLineEach) {
    const CliResult r = vastrelRun({"preview", "trash"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole path is quoted, as ls quotes a whole name.
    const std::string trash = (home / ".local/share/Trash/files").string();
    // The two leading spaces and the newline are part of the match, so the quoted path has to fill
    // its line with nothing after it. Quotes open before the directory, not before the file name,
    // and the plain name has none at all.
    for (const std::string& shown : {"'" + trash + "/line'$'\\n''break'", "'" + trash + "/esc'$'\\033'']0;title'$'\\a'",
                                     "'" + trash + "/latin'$'\\351'", trash + "/plain name"})
        EXPECT_NE(r.out.find("  " + shown + "\n"), std::string::npos) << shown << "\n" << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    // Four path lines and two others. A newline let through from the first name would make it
    // seven.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 4 + 1) << r.out;
}

TEST_F(CliOddNames, PreviewJsonKeepsEveryPathReversible) {
    const CliResult r = vastrelRun({"preview", "trash", "--json"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    // Collects the paths as exact bytes, from whichever field can give them back. A set is used
    // because the order of the items does not matter here.
    std::set<std::string> exact;
    const auto json = nlohmann::json::parse(r.out);
    for (const auto& item : json.at(0).at("items")) {
        const std::string path = item.at("path");
        // Without pathBytes the path itself is exact. With it, the path must contain U+FFFD, the
        // replacement character, and the true name comes from the bytes. Base64 text has no
        // apostrophe, so it can stand between single quotes in the shell, and printf '%s' adds no
        // newline to what is decoded.
        if (!item.contains("pathBytes")) {
            exact.insert(path);
            continue;
        }
        // The readable form marks what it could not show; the bytes decode with any base64 tool.
        EXPECT_NE(path.find("\xEF\xBF\xBD"), std::string::npos) << path;
        exact.insert(test::shellOutput("printf '%s' '" + item.at("pathBytes").get<std::string>() + "' | base64 -d"));
    }
    std::set<std::string> expected;
    for (const std::string& name : names) expected.insert((home / ".local/share/Trash/files" / name).string());
    EXPECT_EQ(exact, expected);
}

TEST(CliScanFailure, ACategoryCutShortIsReportedAsFailedNotSmaller) {
    // Builds a measuring function that returns a fixed result, so a failure in the middle of a
    // scan can be staged without using up real descriptors.
    auto measured = [](Measurement m) { return [m] { return m; }; };
    // The second category has figures, 1024 bytes and 1 item, as well as a failure text. Those
    // partial figures are what must not show up as if they were the whole.
    const std::vector<CleanCategory> categories{
        {.id = "whole", .name = "Whole", .kind = CustomKind{{}, measured({4096, 2}), {}}},
        {.id = "cut", .name = "Cut Short", .kind = CustomKind{{}, measured({1024, 1, "Too many open files"}), {}}}};
    const CliResult table = vastrelRun({"scan"}, categories);
    EXPECT_EQ(table.status, 1);
    std::map<std::string, std::vector<std::string>> rows;  // each row's name: the words after it
    std::istringstream lines(table.out);
    for (std::string line; std::getline(lines, line);) {
        // Columns are at least two spaces apart while a name such as "Cut Short" has single spaces
        // inside, so the first double space ends the name. The rest is split into words, which
        // makes the comparison independent of column widths.
        const std::string name = line.substr(0, line.find("  "));
        std::istringstream words(line.substr(name.size()));
        for (std::string w; words >> w;) rows[name].push_back(w);
    }
    // The formatted size may itself contain a space, so it is split into words in the same way as
    // the rows.
    std::istringstream size(formatBytes(4096));
    std::vector<std::string> sizeWords{std::istream_iterator<std::string>(size), {}};
    EXPECT_EQ(rows["Cut Short"], (std::vector<std::string>{"failed", "-"})) << table.out;
    sizeWords.push_back("2");
    // The total leaves the failed category out altogether: 4096 bytes and 2 items, not 5120 and 3.
    EXPECT_EQ(rows["Total measured"], sizeWords) << table.out;
    EXPECT_NE(table.out.find("Cut Short (cut) could not be measured: Too many open files\n"), std::string::npos);

    const CliResult json = vastrelRun({"scan", "--json"}, categories);
    EXPECT_EQ(json.status, 1);
    // The figures of the failed category are null, not 1024 and 1 or zero, so a reader of the JSON
    // cannot mistake them for a measurement.
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"([{"id": "whole", "bytes": 4096, "items": 2},
                                        {"id": "cut", "bytes": null, "items": null,
                                         "failure": "Too many open files"}])"));
}

// While apt holds its lock, Shared System Caches is in use: scan says so in text and JSON rather
// than "Zero KB", clean removes nothing, and both exit 1.
TEST(CliScanFailure, ACategoryInUseSaysWhichToolAndExitsOne) {
    TempDir dir;
    test::buildTree(dir.path(), {"f var/cache/apt/archives/app_1.0_amd64.deb 3000", "f var/cache/apt/archives/lock 0"});
    test::RecordingAdmin admin;
    const std::vector<CleanCategory> categories = deepCategories(test::deepFoldersIn(dir.path(), ::getuid()), admin.runner());
    // Taken before the first command and compared after the clean, so a change made by either scan
    // or by the clean would show.
    const auto before = test::snapshot(dir.path());
    // Has to be a named object: the lock is held until it goes out of scope, and all three
    // commands below must run while it is.
    const test::HeldLock held(dir / "var/cache/apt/archives/lock");
    const std::string reason = "In use by apt \u2014 try again when it finishes";

    const CliResult table = vastrelRun({"scan", "syscaches"}, categories);
    EXPECT_EQ(table.status, 1);
    // The whole row is matched, spacing included: the words stand in the size column and a dash in
    // the items column.
    EXPECT_NE(table.out.find("Shared System Caches        in use           -\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Shared System Caches (syscaches): " + reason + "\n"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("Zero KB"), std::string::npos) << table.out;

    const CliResult json = vastrelRun({"scan", "syscaches", "--json"}, categories);
    EXPECT_EQ(json.status, 1);
    // The lock is this process's own open file description's: it names no process.
    const std::string lock = (dir / "var/cache/apt/archives/lock").string();
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"([{"id": "syscaches", "bytes": null, "items": null,
                                         "failure": ")" + reason + R"(", "inUseBy": "apt",
                                         "inUse": [{"path": ")" + lock + R"(", "tool": "apt", "pid": null}]}])"));

    const CliResult clean = vastrelRun({"clean", "syscaches", "--yes"}, categories);
    EXPECT_EQ(clean.status, 1);
    EXPECT_NE(clean.out.find("Shared System Caches (syscaches): " + reason + "\n"), std::string::npos) << clean.out;
    // The clean must stop before it asks for administrator rights, so not one command may have
    // been recorded.
    EXPECT_TRUE(admin.commands.empty());
    EXPECT_EQ(test::snapshot(dir.path()), before);
}

// A folder nobody may read makes the dotcache figure incomplete: scan text and JSON and preview say
// so with the count and the first paths, and the status is 1. As nobody, since root reads everything.
TEST(CliScanFailure, UnreadableFoldersMarkTheFigureIncompleteInEveryView) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    const fs::path home = dir / "home";
    test::buildTree(home, {"f .cache/tool/blob 4096", "f .cache/locked/a 40000", "f .cache/nosearch/b 30000"});
    // The tree is handed to user 65534 first, because the job below runs as nobody and must be
    // able to read the remaining folder. The modes then set shut it out in two ways: 0 on "locked"
    // forbids even listing, while 0644 on "nosearch" lets names be listed but, lacking the search
    // bit, not reached.
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
    ::chmod((home / ".cache/locked").c_str(), 0);
    ::chmod((home / ".cache/nosearch").c_str(), 0644);
    const std::string locked = (home / ".cache/locked").string(), nosearch = (home / ".cache/nosearch").string();
    // Runs the three commands as nobody and joins their results into one string, each as the
    // status, a newline, the output and a closing "--" line.
    const std::string report = test::runAsNobody([&] {
        const auto categories = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
        std::string text;
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"scan", "dotcache"}, {"scan", "dotcache", "--json"}, {"preview", "dotcache"}}) {
            const CliResult r = vastrelRun(args, categories);
            text += std::to_string(r.status) + "\n" + r.out + "--\n";
        }
        return text;
    });
    ::chmod((home / ".cache/locked").c_str(), 0755);
    ::chmod((home / ".cache/nosearch").c_str(), 0755);
    const std::string note = "2 folders could not be read: " + locked + ", " + nosearch;
    std::vector<std::string> parts;
    // Cuts the report at each "--" line. That mark is three characters long with its newline,
    // hence end + 3; text after the last mark would be dropped.
    for (size_t start = 0, end; (end = report.find("--\n", start)) != std::string::npos; start = end + 3)
        parts.push_back(report.substr(start, end - start));
    ASSERT_EQ(parts.size(), 3u) << report;
    EXPECT_TRUE(parts[0].starts_with("1\n")) << parts[0];
    EXPECT_NE(parts[0].find("Total measured"), std::string::npos) << parts[0];
    EXPECT_NE(parts[0].find("(dotcache) is incomplete: " + note + "\n"), std::string::npos) << parts[0];
    ASSERT_TRUE(parts[1].starts_with("1\n")) << parts[1];
    // Skips the two characters "1\n" that the ASSERT above has just confirmed, leaving the JSON
    // alone.
    const auto json = nlohmann::json::parse(parts[1].substr(2));
    // What could be read still counts: the blob and the folder around it, as allocated on disk.
    // Nothing is added for the 40000 and 30000 bytes in the two closed folders.
    EXPECT_EQ(json.at(0).at("bytes"), test::allocated(home / ".cache/tool/blob") + test::allocated(home / ".cache/tool"))
        << parts[1];
    EXPECT_EQ(json.at(0).at("incomplete"), nlohmann::json::parse(R"({"unreadableFolders": 2, "first": [")" + locked +
                                                                 R"(", ")" + nosearch + R"("]})"));
    EXPECT_TRUE(parts[2].starts_with("1\n")) << parts[2];
    EXPECT_NE(parts[2].find("  incomplete: " + note + "\n"), std::string::npos) << parts[2];
}

// A stream that takes nothing, as a full disk or a closed output does.
TEST(CliOutput, AnOutputThatCannotBeWrittenIsAFailure) {
    // Lost output gives status 3, but wrong usage keeps its 2, since that was settled first. The
    // message about the output is expected in both situations.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{"list"}, 3}, {{"scan", "--json"}, 3}, {{"--help"}, 3}, {{"frobnicate"}, 2}};
    for (const Case& c : cases) {
        // A stream without a buffer is in a failed state from the start, so the first write to it
        // already fails.
        std::ostream out(nullptr);
        std::ostringstream err;
        EXPECT_EQ(cli::run(c.args, homeCatalogue("/nonexistent"), {out, err, false}), c.status) << c.args[0];
        EXPECT_NE(err.str().find("vastrel: cannot write the output"), std::string::npos) << err.str();
    }
}

TEST(DescriptorOutput, WritesEveryByteInOrderAndKeepsTheFirstError) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string expected;
    {
        // The buffer is declared before the stream that uses it and so is destroyed after it, and
        // both are gone before the descriptor is closed below.
        cli::DescriptorOutput buffer(fds[1]);
        std::ostream out(&buffer);
        // Pieces of every size, across the buffer's end more than once.
        for (size_t size = 1; expected.size() < 30000; size = size * 3 + 1) {
            // Sizes run 1, 4, 13, 40 and so on, and the remainder keeps them under 9000: 9841
            // gives a piece of 841. The loop stops with 32233 bytes in all, which fits in a Linux
            // pipe's usual 64 KiB; far more would block here, as nothing reads until the writing
            // is done.
            const std::string piece(size % 9000, char('a' + size % 26));
            out << piece << '\n';
            expected += piece + '\n';
        }
        out.flush();
        EXPECT_TRUE(out.good());
        EXPECT_EQ(buffer.error(), 0);
    }
    ::close(fds[1]);
    std::string got;
    char chunk[4096];
    // Ends at end of file, which comes only because the write end has been closed above.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) got.append(chunk, size_t(n));
    ::close(fds[0]);
    EXPECT_EQ(got, expected);

    // Writes to /dev/full always fail with ENOSPC, so a full disk can be tested without filling
    // one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    cli::DescriptorOutput buffer(full);
    std::ostream out(&buffer);
    // More than one write's worth of text and then a flush: wherever the failure occurs, the
    // stream must end up failed and the buffer must still know the error number.
    out << std::string(20000, 'x') << "more" << std::flush;
    EXPECT_FALSE(out.good());
    EXPECT_EQ(buffer.error(), ENOSPC);
    ::close(full);
}

// Runs `vastrel ARGS` with its output a pipe whose reader has already gone, SIGPIPE left as it is
// or ignored beforehand, and says how it ended: "status N" or "signal N", and what it wrote on the
// error stream. Only commands that remove nothing: the program works on the real home.
std::string withClosedOutput(const std::vector<std::string>& args, bool ignorePipeSignal) {
    // One pipe for standard output and one for the error stream. The read end of the first is
    // closed before the fork, so the program has no reader from its very first write and the
    // outcome does not depend on timing.
    int channel[2], errors[2];
    if (::pipe(channel) != 0 || ::pipe(errors) != 0) return "pipe failed";
    ::close(channel[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        // An ignored signal stays ignored across execv, which is how a program inherits this from
        // whoever started it.
        if (ignorePipeSignal) ::signal(SIGPIPE, SIG_IGN);
        // execv wants pointers to non-const characters and a null at the end. The pointers refer
        // to strings in args, which outlive the call. If execv returns, it has failed, and the
        // child leaves with 127 at once instead of carrying on with the tests.
        std::vector<char*> argv{const_cast<char*>(VASTREL_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VASTREL_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    ::close(errors[1]);
    std::string err;
    char buffer[4096];
    // Reads to the end before waiting for the child, which might otherwise block on a full pipe.
    // The end is reached because the parent has closed its own copy of the write end.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) err.append(buffer, size_t(n));
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The error text follows directly, so a caller that compares with "signal 13" also requires
    // that the program wrote nothing to the error stream.
    return (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status))) +
           err;
}

// `vastrel list | head -c 10` ends quietly as coreutils do when their reader goes away: killed by
// SIGPIPE (the shell shows 141), or, where SIGPIPE was ignored before it started, with status 141.
TEST(CliBinary, AClosedPipeEndsQuietlyAsCoreutilsDo) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list"}, {"list", "--json"}, {"scan", "npm"}}) {
        // 13 is SIGPIPE, and 141 is 128 + 13, the status a shell reports for a program killed by
        // it.
        EXPECT_EQ(withClosedOutput(args, false), "signal 13") << args[0];
        EXPECT_EQ(withClosedOutput(args, true), "status 141") << args[0];
    }
}

// A clean whose reader has gone still cleans every category, and its status says how the clean went.
// The first category's report (300 kept folders, more than the output holds back) is written, and
// fails, before the second category is cleaned. In a child of its own, which such a signal would end.
TEST(CliCleanOutput, IsNeverCutShortByAClosedOutput) {
    TempDir home;
    // The second category to be cleaned gets a single file. Whether it is gone afterwards tells if
    // the run went on past the failed output.
    std::vector<std::string> tree{"f .cache/tool/blob 100"};
    // The fixed part of each name is 29 characters, so the 300 names alone come to 8700 bytes
    // before their numbers and paths.
    for (int i = 0; i < 300; ++i)
        tree.push_back("f .local/share/Trash/files/kept-folder-with-a-long-name-" + std::to_string(i) + "/Music/m 0");
    test::buildTree(home.path(), tree);
    const auto categories = homeCatalogue(home.path(), (home / "no-simctl").string(), platform::BaseFolders{});
    const std::string result = test::runInChild([&] {
        int channel[2];
        if (::pipe(channel) != 0) return std::string("pipe failed");
        ::close(channel[0]);
        cli::DescriptorOutput output(channel[1]);
        std::ostream out(&output);
        std::ostringstream err;
        const int status = cli::run({"clean", "trash", "dotcache", "--yes"}, categories, {out, err, false});
        // The error text sits between the status and "(closed)", so the expected string also
        // requires it to be empty. EPIPE shows that the output really did fail during the run.
        return "status " + std::to_string(status) + err.str() + (output.error() == EPIPE ? " (closed)" : "");
    });
    EXPECT_EQ(result, "status 0 (closed)");
    EXPECT_TRUE(fs::is_empty(home / ".cache"));
    // The kept folders are counted as well, so that their number matches what the setup created:
    // none was removed and none added.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / ".local/share/Trash/files"), fs::directory_iterator()), 300);
}

TEST(CliBinary, AFullOrClosedOutputExitsWithThree) {
    struct Case {
        const char* redirect;
        const char* reason;
    } cases[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    // The reason is the system's own text for the error: writing to /dev/full gives the first, and
    // ">&-" starts the program with standard output closed, which gives the second.
    for (const Case& c : cases) {
        for (const char* command : {" list ", " scan npm "}) {
            // Order matters in the shell: 2>&1 first points the error stream at the captured
            // output, and the redirect after it then changes standard output alone. The echo
            // belongs to the shell, so its line is captured even when the program's output is
            // closed.
            const std::string shown = test::shellOutput(std::string(VASTREL_BINARY) + command + "2>&1 " + c.redirect +
                                                        "; echo \"status $?\"");
            EXPECT_EQ(shown, std::string("vastrel: cannot write the output: ") + c.reason + "\nstatus 3\n")
                << command << c.redirect;
        }
    }
}

// What `job` returned, or what it threw: an exception must not leave a forked child running the rest of the suite.
std::string caught(const std::function<std::string()>& job) {
    try {
        return job();
    } catch (const std::exception& e) {
        // The prefix matches no expected report, so the comparison fails and shows what was
        // thrown.
        return std::string("threw: ") + e.what();
    }
}

// Threads that cannot be had (a process limit, no memory for their stacks) must not end the scan.
TEST(RunInParallel, RunsEveryJobWhenThreadsCannotBeStarted) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to run as another user";
    // The process limit only binds an ordinary user; it counts this process, so 1 leaves no thread and 3 two.
    for (const rlim_t limit : {1, 3}) {
        // The limit is set within this job, where it does not bind the tests that follow.
        const std::string report = test::runAsNobody([limit] {
            return caught([limit] {
                const rlimit processes{limit, limit};
                if (::setrlimit(RLIMIT_NPROC, &processes) != 0) return std::string("setrlimit failed");
                // Confirms that the limit takes effect. If a thread could still be started, the
                // check below would pass without having tried the case it is meant for.
                if (limit == 1) {
                    try {
                        std::thread([] {}).join();
                        return std::string("a thread started despite the limit");
                    } catch (const std::system_error&) {
                    }
                }
                // Atomic because jobs may run on different threads at once. The progress list is a
                // plain vector and so depends on the progress calls not overlapping.
                std::vector<std::atomic<int>> runs(12);
                std::vector<size_t> progress;
                cli::runInParallel(
                    runs.size(), [&](size_t i) { ++runs[i]; }, [&](size_t finished) { progress.push_back(finished); });
                // One digit for each job: twelve ones mean that each ran exactly once, where a 0
                // would be a job skipped and a 2 one run twice. The last progress value must be
                // the full 12.
                std::string seen;
                for (const auto& r : runs) seen += std::to_string(r.load());
                return seen + " last " + std::to_string(progress.empty() ? 0 : progress.back());
            });
        });
        EXPECT_EQ(report, "111111111111 last 12") << "limit " << limit;
    }
}

TEST_F(Cli, ScanWorksWithoutThreads) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to run as another user";
    const std::string report = test::runAsNobody([&] {
        return caught([&] {
            const rlimit processes{1, 1};
            ::setrlimit(RLIMIT_NPROC, &processes);
            // The error text is appended to the JSON on purpose: a warning about missing threads
            // would make the parse below fail. Brew is named first, so it is json[0].
            const CliResult r = vastrelRun({"scan", "--json", "brew", "trash"}, categories);
            return std::to_string(r.status) + " " + r.out + r.err;
        });
    });
    // Stops here with the whole report if the status is not 0; otherwise the parser would be
    // handed the text of a failure.
    ASSERT_EQ(report.substr(0, 2), "0 ") << report;
    const auto json = nlohmann::json::parse(report.substr(2));
    EXPECT_EQ(json[0]["items"], 1);
    EXPECT_EQ(json[1]["items"], 1);
}

TEST(DescriptorLimit, SoftLimitIsRaisedToTheHardLimit) {
    for (const rlim_t hard : {rlim_t(0), rlim_t(512)}) {  // 0: keep the hard limit in force
        // Done in a child because an ordinary process cannot raise a hard limit again once it has
        // lowered it, and the rest of the tests would be left with 512 descriptors.
        const std::string report = test::runInChild([hard] {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            if (hard != 0) limit.rlim_max = hard;
            // Starts the soft limit low so that raising it can be seen: with a hard limit of 512
            // it must go from 64 to 512 while the hard limit stays put.
            limit.rlim_cur = 64;
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("setrlimit failed");
            platform::raiseDescriptorLimit();
            rlimit now{};
            ::getrlimit(RLIMIT_NOFILE, &now);
            // On failure the soft limit actually found is returned, so the test's message shows
            // how far it got.
            return now.rlim_cur == limit.rlim_max && now.rlim_max == limit.rlim_max ? std::string("raised")
                                                                                    : std::to_string(now.rlim_cur);
        });
        EXPECT_EQ(report, "raised") << "hard " << hard;
    }
}

// The installed program on the real home folder of whoever runs the tests.
TEST(CliBinary, ScanJsonOfTheRealHomeParses) {
    // The error stream is dropped so that the parser gets standard output alone.
    const std::string out = test::shellOutput(std::string(VASTREL_BINARY) + " scan --json 2>/dev/null");
    const auto json = nlohmann::json::parse(out);
    // A multiset keeps repeats, so an id printed twice counts as 2 and fails the comparison with 1
    // below.
    std::multiset<std::string> ids;
    for (const auto& row : json) {
        ids.insert(row["id"].get<std::string>());
        // Reading a null as a number throws, so a category on this machine that fails or is in use
        // also fails the test.
        EXPECT_GE(row["bytes"].get<std::int64_t>(), 0);
    }
    for (const CleanCategory& c : allCategories()) EXPECT_EQ(ids.count(c.id), existsHere(c) ? 1u : 0u) << c.id;
    // The loop above looks up known ids; comparing the totals also catches a row whose id is not
    // in the catalogue.
    EXPECT_EQ(ids.size(), onlyThoseHere(allCategories()).size());
}

// The real tool lists the categories whose tool or folder this machine holds, and with --all every
// one, in order.
TEST(CliBinary, ListShowsTheCategoriesHereAndAllWithAll) {
    for (const bool all : {false, true}) {
        const std::string out = test::shellOutput(std::string(VASTREL_BINARY) + " list" + (all ? " --all" : ""));
        std::vector<std::string> ids;
        std::istringstream lines(out);
        // A category's row starts with its id, while lines that begin with a space belong to the
        // row above and are passed over.
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with(" ")) ids.push_back(line.substr(0, line.find(' ')));
        std::vector<std::string> expected;
        for (const CleanCategory& c : allCategories())
            if (all || existsHere(c)) expected.push_back(c.id);
        if (all) EXPECT_EQ(ids.size(), allCategories().size());
        // Compares whole lists, so a missing, extra or misplaced id fails alike.
        EXPECT_EQ(ids, expected);
        EXPECT_NE(out.find("\nsyslogs "), std::string::npos);
    }
}

// The program measures the home $HOME names, and says so once, first, when it has to use another.
TEST(CliBinary, HomeIsTheEnvironmentsAndAFallbackIsSaidOnce) {
    const test::TempDir dir;
    const fs::path home = fs::canonical(dir.path());
    test::writeFile(home / ".cache/tool/blob", 40000);
    const std::string program = std::string(VASTREL_BINARY);
    // XDG_CACHE_HOME is removed because it may point the cache away from HOME. The error stream is
    // merged into the JSON, so a warning about this absolute HOME would make the parse fail.
    const std::string scan = test::shellOutput("env -u XDG_CACHE_HOME HOME='" + home.string() + "' " + program +
                                               " scan dotcache --json 2>&1");
    const auto json = nlohmann::json::parse(scan);
    // A lower bound, since the figure depends on how the file system allocates space; the item
    // count is exact.
    EXPECT_GE(json.at(0)["bytes"].get<std::int64_t>(), 40000) << scan;
    EXPECT_EQ(json.at(0)["items"].get<std::int64_t>(), 1) << scan;

    // The error stream is sent to the captured output before standard output is discarded, so what
    // remains is the messages alone. One newline in them means the warning was given once.
    const std::string errors = test::shellOutput("HOME=relative/home " + program + " list 2>&1 >/dev/null");
    EXPECT_TRUE(errors.starts_with("vastrel: warning: HOME (relative/home) is not an absolute path; using ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Here both streams share one pipe, which preserves the order of writing, so its first line
    // shows whether the warning came ahead of the list.
    const std::string first = test::shellOutput("HOME=relative/home " + program + " list 2>&1 | head -n 1");
    EXPECT_TRUE(first.starts_with("vastrel: warning: ")) << "before any output: " << first;
}

}  // namespace
}  // namespace vastrel
