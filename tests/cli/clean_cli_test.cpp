// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "engine/measure.h"
#include "model/format_bytes.h"
#include "devtools/containers.h"
#include "privileged/admin_runner.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

using test::TempDir;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line inside the test process with strings for its streams. The error stream
// counts as no terminal, so no progress line appears in `err`. Whether the input is a terminal is
// chosen apart from that, and an empty `typed` acts as an input already closed.
Outcome vastrel(const std::vector<std::string>& args, const std::vector<CleanCategory>& categories,
                bool inIsTerminal = false, const std::string& typed = "") {
    std::ostringstream out, err;
    std::istringstream in(typed);
    const int status = cli::run(args, categories, {out, err, false, &in, inIsTerminal});
    return {status, out.str(), err.str()};
}

// Gives each test its own home with caches that several categories share out among themselves, a
// trashed file with its description, a document that must survive, and a link in the cache folder
// that leads to the documents.
class CleanCli : public ::testing::Test {
protected:
    void SetUp() override {
        test::buildTree(home.path(),
                        {"f .cache/Homebrew/bottle.tar.gz 120000", "f .cache/pip/http/a 30000",
                         "f .cache/pip/http/sub/x 5000", "f .cache/google-chrome/Default/Cache/data 4000",
                         "f .cache/pip/selfcheck.json 100", "f .local/share/Trash/files/old.txt 1000",
                         "f .local/share/Trash/info/old.txt.trashinfo 100", "f .cache/yarn/pkg 2000",
                         "f .cache/tool/blob 3000", "f Documents/notes.txt 10", "l ../Documents .cache/docs"});
        categories = homeCatalogue(home.path());
    }
    TempDir home;
    std::vector<CleanCategory> categories;
};

// Whatever preview lists is exactly what clean removes: those items go, everything else stays.
TEST_F(CleanCli, CleanRemovesExactlyWhatPreviewListed) {
    // `pip` lies inside the folder `dotcache` looks through, so asking for both shows that an
    // entry is listed once, under its own category.
    const std::vector<std::string> ids{"pip", "trash", "dotcache"};
    std::vector<std::string> args{"preview", "--json"};
    args.insert(args.end(), ids.begin(), ids.end());
    const Outcome preview = vastrel(args, categories);
    ASSERT_EQ(preview.status, 0) << preview.err;
    std::set<std::string> listed;
    // Makes the absolute paths relative to the home, the form in which a snapshot names its
    // entries.
    for (const auto& category : nlohmann::json::parse(preview.out))
        for (const auto& item : category["items"])
            listed.insert(fs::path(item["path"].template get<std::string>()).lexically_relative(home.path()).string());
    // Homebrew, yarn and Chrome have folders in .cache too, but they are not in the list, as those
    // categories were not asked for. `.cache/docs` is a link and is listed as itself, not as what
    // it leads to.
    EXPECT_EQ(listed, (std::set<std::string>{".cache/pip/http", ".cache/pip/selfcheck.json",
                                             ".local/share/Trash/files/old.txt",
                                             ".local/share/Trash/info/old.txt.trashinfo", ".cache/tool", ".cache/docs"}));

    auto expected = test::snapshot(home.path());
    // Works out the expected state from the preview alone. For `.cache/docs` that drops just the
    // link, so Documents/notes.txt has to be there after the clean.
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
    // The report counts the entries the preview listed: `http` is one item together with all it
    // holds, and selfcheck.json is the other.
    EXPECT_NE(clean.out.find("pip (pip): removed 2 items"), std::string::npos) << clean.out;
    EXPECT_NE(clean.out.find("Trash (trash): removed 2 items,"), std::string::npos) << clean.out;
}

// On a terminal the error stream's line ends with what the engine removed, which is the figure, and
// is cleared before the report; anywhere else it carries nothing.
TEST_F(CleanCli, ProgressLineOnlyOnATerminal) {
    const CleanCategory& pip = *std::find_if(categories.begin(), categories.end(), [](const auto& c) { return c.id == "pip"; });
    // Measured while the files are still there. The progress line must end on this same figure.
    const std::int64_t figure = Scanner::measureCategory(pip).bytes;
    // The tree is rebuilt at the end of a pass, so both passes clean the same files.
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        const auto cats = homeCatalogue(home.path());
        std::ostringstream out, err;
        ASSERT_EQ(cli::run({"clean", "--yes", "pip"}, cats, {out, err, terminal}), 0) << err.str();
        // Nothing is measured before: the line ends on what the removal counted, the scan's figure.
        const std::string last = "\r\033[KCleaning pip\u2026 5 items removed, " + formatBytes(figure) + "\r\033[K";
        if (terminal)
            EXPECT_NE(err.str().find(last), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str(), "");
        EXPECT_FALSE(fs::exists(home.path() / ".cache/pip/http"));
        test::buildTree(home.path(), {"f .cache/pip/http/a 30000", "f .cache/pip/http/sub/x 5000",
                                      "f .cache/pip/selfcheck.json 100"});
    }
}

TEST_F(CleanCli, PreviewTextShowsEachItemWithItsSizeAndATotal) {
    fs::create_directories(home.path() / ".gradle/caches");  // there, with nothing in it
    // Built anew because the fixture's list was made before the Gradle folder existed.
    categories = homeCatalogue(home.path());
    const Outcome r = vastrel({"preview", "brew", "gradle"}, categories);
    ASSERT_EQ(r.status, 0) << r.err;
    // Sizes are the space taken on disk: 120000 bytes fill 30 blocks of 4096, which is 122880
    // bytes, shown as 123 KB in units of 1000. The number assumes a filesystem with blocks of that
    // size.
    EXPECT_NE(r.out.find("Homebrew Downloads (brew): 1 item, 123 KB\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("123 KB  " + (home / ".cache/Homebrew/bottle.tar.gz").string()), std::string::npos);
    EXPECT_NE(r.out.find("Gradle Caches (gradle): nothing to remove\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Total: 123 KB in 1 item\n"), std::string::npos) << r.out;
}

// One way of asking for a clean and what must come of it. `terminal` says whether the input is
// one, `typed` is what the user enters. The status is 0 when the clean ran, 1 when the user did
// not agree, and 2 when the command refused to start.
struct ConfirmCase {
    const char* name;
    bool terminal;
    bool yes;
    const char* typed;
    int status;
    bool removed;
    // Looked for in both streams joined together, so a row need not say which one carries it.
    const char* message;
};

// GoogleTest finds this by the argument's type, so it has to stand in the same namespace as the
// struct. Failures then show the case's name and not its raw bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

// The fixture is a plain one, so the parameter comes in through a second base class.
class CleanConfirmation : public CleanCli, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(CleanConfirmation, RemovesOnlyWhenConfirmed) {
    const ConfirmCase& c = GetParam();
    std::vector<std::string> args{"clean", "trash"};
    if (c.yes) args.push_back("--yes");
    const Outcome r = vastrel(args, categories, c.terminal, c.typed);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // The trashed file goes or stays with the answer, while the `files` folder around it has to
    // remain in all rows: the trash is emptied, not removed.
    EXPECT_EQ(!fs::exists(home / ".local/share/Trash/files/old.txt"), c.removed);
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/files"));
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
}

// The first row types "y" without a terminal and is still refused, so a piped answer does not
// replace --yes. A bare Enter and a closed input both count as no. The names become part of the
// test names, where GoogleTest accepts only letters, digits and, in newer releases, underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, CleanConfirmation,
    ::testing::Values(ConfirmCase{"NoTerminalNoYesRefuses", false, false, "y\n", 2, false, "add --yes"},
                      ConfirmCase{"NoTerminalWithYes", false, true, "", 0, true, "removed 2 items"},
                      ConfirmCase{"TerminalYes", true, false, "y\n", 0, true, "Continue? [y/N]"},
                      ConfirmCase{"TerminalNo", true, false, "n\n", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalJustEnter", true, false, "\n", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalClosed", true, false, "", 1, false, "Nothing was removed."},
                      ConfirmCase{"TerminalWithYesAsksNothing", true, true, "", 0, true, "Freed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CleanCliOutcome, ItemsNotRemovedAreNamedAndTheStatusIsOne) {
    TempDir dir;
    test::buildTree(dir.path(), {"f a 10", "f stuck 10"});
    // Even root cannot remove an immutable file.
    if (std::system(("chattr +i '" + (dir / "stuck").string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable files here";
    // Takes the flag off again however the test ends. It is declared after `dir` and so destroyed
    // before it, which lets the temporary folder be removed with the file in it.
    struct Unlock {
        fs::path file;
        ~Unlock() { [[maybe_unused]] int ignored = std::system(("chattr -i '" + file.string() + "'").c_str()); }
    } unlock{dir / "stuck"};
    // The first finder names a file that can go and one that cannot. The second finds nothing,
    // which must read as "nothing to remove" and not as a failure.
    const std::vector<CleanCategory> categories{
        {.id = "found",
         .name = "Found",
         .kind = EntriesKind{{},
                             [&] {
                                 return test::under(dir.path(), {"a", "stuck"});
                             }}},
        {.id = "other", .name = "Other", .kind = EntriesKind{{}, [] { return std::vector<fs::path>{}; }}}};
    const Outcome r = vastrel({"clean", "--yes", "found", "other"}, categories);
    // One item left behind is enough for status 1, even though the other was removed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Found (found): removed 1 item, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  not removed: " + (dir / "stuck").string() + ": Operation not permitted\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Other (other): nothing to remove\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; 1 item could not be removed.\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "a"));
}

// Every item a clean kept is shown with its whole path and reason, and counted one by one.
TEST(CleanCliOutcome, EachKeptItemIsListedWithItsPathAndReason) {
    struct Case {
        const char* name;
        // Holds the number removed, the short names that failed, and the failures with path and
        // reason. The lines and the total follow the last list when it has entries: the first row
        // has two names but three failures and reports 3 items. With no failures listed, as in the
        // last row, the names are used.
        CleanOutcome outcome;
        std::string lines;  // after the category's line
        const char* total;
    } cases[] = {
        {"an administrator command that kept what it was given",
         {0,
          {"keep", "Cancelled: no administrator password was given."},
          {{"/var/log/keep", "outside the folders this category may clean"},
           {"/var/cache/a", "Cancelled: no administrator password was given."},
           {"/var/cache/b c", "Cancelled: no administrator password was given."}}},
         "  not removed: /var/log/keep: outside the folders this category may clean\n"
         "  not removed: /var/cache/a: Cancelled: no administrator password was given.\n"
         "  not removed: /var/cache/b c: Cancelled: no administrator password was given.\n",
         "; 3 items could not be removed.\n"},
        {"a whole command that failed",
         {0, {"tmutil: busy"}, {{"", "tmutil: busy"}}},
         "  not removed: tmutil: busy\n",
         "; 1 item could not be removed.\n"},
        {"names that would break the line or drive the terminal",
         {1, {"a\nb", "\x1B[2J"}, {{"/t/a\nb", "Permission denied"}, {"/t/\x1B[2J", "rm: '\x1B[2J': busy"}}},
         "  not removed: '/t/a'$'\\n''b': Permission denied\n"
         "  not removed: '/t/'$'\\033''[2J': 'rm: '\\'''$'\\033''[2J'\\'': busy'\n",
         "; 2 items could not be removed.\n"},
        {"a clean that names only what it kept",
         {2, {"x\ty"}, {}},
         "  not removed: 'x'$'\\t''y'\n",
         "; 1 item could not be removed.\n"},
    };
    for (const Case& c : cases) {
        // The category has no measuring function, so there is no figure to report and the line
        // says Zero KB even where items were removed.
        const std::vector<CleanCategory> categories{
            {.id = "c", .name = "C", .kind = CustomKind{{}, {}, [&] { return c.outcome; }}}};
        const Outcome r = vastrel({"clean", "--yes", "c"}, categories);
        EXPECT_EQ(r.status, 1) << c.name;
        const std::string head = "C (c): removed " + cli::itemCount(c.outcome.deleted) + ", Zero KB freed\n";
        // Control characters must not reach the output raw, so such text is printed in shell
        // quoting: a newline in /t/a and b gives '/t/a'$'\n''b', and the escape character appears
        // as \033. Reasons are treated like paths. Text without such characters, even with a space
        // in it, is printed as it is.
        EXPECT_EQ(r.out, head + c.lines + "Freed Zero KB" + c.total) << c.name;
    }
}

// A trashed folder holding a music library deep down is kept with its description, listed as kept
// and never counted as removed; kept items alone leave the status at 0.
TEST(CleanCliOutcome, FoldersKeptForTheLibraryTheyHoldAreListedAsKept) {
    TempDir home;
    test::buildTree(home.path(), {"f .local/share/Trash/files/album/cd1/Music/song.mp3 4000",
                                  "f .local/share/Trash/files/album/cover 100",
                                  "f .local/share/Trash/info/album.trashinfo 60",
                                  "f .local/share/Trash/files/plain 100", "f .local/share/Trash/info/plain.trashinfo 60"});
    const auto categories = homeCatalogue(home.path(), (home / "no-simctl").string(), platform::BaseFolders{});
    const Outcome r = vastrel({"clean", "--yes", "trash"}, categories);
    // Items kept on purpose are not failures, so the status differs from that of a clean that
    // could not remove something.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string trash = (home / ".local/share/Trash").string();
    // The two items are `plain` and its description. The cover inside `album` is removed as well,
    // as the last check shows, but `album` itself stays and so does not count.
    EXPECT_NE(r.out.find("Trash (trash): removed 2 items, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" freed, kept 2 items\n"
                         "  kept: " + trash + "/files/album: it holds a music or photo library, which is never removed\n"
                         "  kept: " + trash + "/info/album.trashinfo: it describes a trashed item that stays, which "
                         "can then still be restored\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("; 2 items kept on purpose.\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/info/album.trashinfo"));
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/files/album/cd1/Music/song.mp3"));
    EXPECT_FALSE(fs::exists(home / ".local/share/Trash/files/album/cover"));
}

// Each password category makes its own administrator call, announced only when it has something to remove.
TEST(CleanCliOutcome, PasswordCategoriesAreCleanedOneCallEach) {
    // Records the ids in the order their clean functions are called.
    std::vector<std::string> calls;
    // The inner function outlives this call, so it copies the id and the outcome. The list of
    // calls is shared by reference, since all categories write to the same one.
    auto admin = [&](std::string id, CleanOutcome outcome) {
        return [&calls, id, outcome] {
            calls.push_back(id);
            return outcome;
        };
    };
    // Builds a measuring function that reports the given number of items at 4096 bytes apiece and,
    // unlike a real one, gives the same answer after the clean.
    auto holding = [](std::int64_t items) { return [items] { return Measurement{items * 4096, items}; }; };
    const std::vector<CleanCategory> categories{
        {.id = "plain", .name = "Plain", .kind = CustomKind{{}, holding(1), admin("plain", {1, {}})}},
        {.id = "applogs",
         .name = "Logs",
         .kind = CustomKind{{}, holding(2), admin("applogs", {0, {"Cancelled: no administrator password was given."}})},
         .needsAdmin = true},
        {.id = "caches",
         .name = "Caches",
         .kind = CustomKind{{}, holding(4), admin("caches", {4, {}})},
         .needsAdmin = true},
        {.id = "empty", .name = "Empty", .kind = CustomKind{{}, holding(0), admin("empty", {})}, .needsAdmin = true},
        // Measured as nothing, yet its own list names something to remove.
        {.id = "listed",
         .name = "Listed",
         .kind = CustomKind{{}, holding(0), admin("listed", {1, {}}), [] { return std::vector<fs::path>{"/x"}; }},
         .needsAdmin = true}};
    const Outcome r = vastrel({"clean", "--yes", "applogs", "plain", "caches", "empty", "listed"}, categories);
    EXPECT_EQ(r.status, 1);
    // The calls follow the order of the arguments, not that of the catalogue, where `plain` comes
    // first. `empty` is called as well: having nothing to remove suppresses its announcement, not
    // its clean.
    EXPECT_EQ(calls, (std::vector<std::string>{"applogs", "plain", "caches", "empty", "listed"}));
    EXPECT_NE(r.out.find("Logs (applogs): removed 0 items, Zero KB freed\n"
                         "  not removed: Cancelled: no administrator password was given.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Caches (caches): removed 4 items"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Empty (empty): nothing to remove\n"), std::string::npos) << r.out;
    // Compared whole, so anything extra would fail. `plain` needs no password and `empty` has
    // nothing to remove. `listed` is announced although it measures 0, because its own list names
    // a path.
    EXPECT_EQ(r.err,
              "Logs asks for the administrator password.\nCaches asks for the administrator password.\n"
              "Listed asks for the administrator password.\n");

    // A category with no list of its own cannot show single items, so the preview says who cleans
    // it. Its two measured items do not enter the total.
    const Outcome preview = vastrel({"preview", "applogs"}, categories);
    EXPECT_EQ(preview.status, 0);
    EXPECT_EQ(preview.out, "Logs (applogs): cleaned by its own tool\nTotal: Zero KB in 0 items\n");
}

struct InterruptCase {
    const char* name;
    int signal;
    bool ignoredBefore;  // as under nohup, or in the background of a script
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

// The command line runs inside the test process, so the signal reaches the test itself. It must be
// handled or ignored by the time the script sends it, or the whole test program would end.
class CleanInterrupt : public ::testing::TestWithParam<InterruptCase> {
protected:
    void SetUp() override {
        test::buildTree(dir.path(), {"d staging", "f Caches/a 10", "f Other/b 10"});
        // Stands in for pkexec while the user presses Ctrl+C at its prompt: the terminal signals
        // the whole foreground group, vastrel included, and the prompt ends.
        pkexec = test::writeScript(dir / "pkexec", "kill -" + std::to_string(GetParam().signal) + " $PPID\nexit 130\n");
        // Set before the clean starts, so that the clean finds the signal already ignored, as a
        // program started under nohup would.
        if (GetParam().ignoredBefore) ::signal(GetParam().signal, SIG_IGN);
    }
    // Signal handling belongs to the whole process, so an ignored signal would otherwise carry
    // over into later tests.
    void TearDown() override { ::signal(GetParam().signal, SIG_DFL); }

    TempDir dir;
    std::string pkexec;
};

TEST_P(CleanInterrupt, StopsBeforeTheNextCategoryAndLeavesNoListBehind) {
    const InterruptCase& c = GetParam();
    // Filled in while the first category's clean is still running, just after the signal came, to
    // see what a second one would have met.
    struct sigaction afterSignal {};
    const std::vector<CleanCategory> categories{
        {.id = "syscaches",
         .name = "System",
         .kind = CustomKind{{},
                            [&] { return Scanner::measure({dir / "Caches/a"}, {}); },
                            [&] {
                                // Gives the path to delete, the folder it must lie in, the runner
                                // that starts the script, and the folder for the temporary list.
                                const CleanOutcome outcome = adminDelete({dir / "Caches/a"}, {dir / "Caches"},
                                                                         pkexecRunner(pkexec), dir / "staging");
                                ::sigaction(c.signal, nullptr, &afterSignal);
                                return outcome;
                            }},
         .needsAdmin = true},
        {.id = "other", .name = "Other", .kind = ContentsKind{{dir / "Other"}, {}}}};
    const auto before = test::snapshot(dir / "Other");
    // `syscaches` is named first so that the signal arrives while `other` is still waiting. What
    // becomes of `other` tells whether the clean stopped.
    const Outcome r = vastrel({"clean", "--yes", "syscaches", "other"}, categories);

    EXPECT_TRUE(fs::exists(dir / "Caches/a"));
    // The staging folder must be empty again although the password prompt ended in failure.
    EXPECT_EQ(test::snapshot(dir / "staging"), (std::map<std::string, std::string>{}));
    EXPECT_NE(r.out.find("  not removed: " + (dir / "Caches/a").string() + ": "), std::string::npos) << r.out;
    struct sigaction now {};
    ::sigaction(c.signal, nullptr, &now);
    // An ignored signal does not stop the clean: `other` is emptied, and the status is 1 because
    // of the item the first category could not remove. The signal must still be ignored at the
    // end.
    if (c.ignoredBefore) {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(test::snapshot(dir / "Other"), (std::map<std::string, std::string>{}));
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        return;
    }
    // 130 is the shell's number for SIGINT, 128 plus 2, and it is expected for the other two
    // signals as well.
    EXPECT_EQ(r.status, 130);
    EXPECT_TRUE(r.err.ends_with("Interrupted.\n")) << r.err;
    EXPECT_EQ(test::snapshot(dir / "Other"), before);
    EXPECT_EQ(r.out.find("Other (other)"), std::string::npos) << r.out;
    // A second signal would have ended the process at once; afterwards the usual handling is back.
    EXPECT_EQ(afterSignal.sa_handler, SIG_DFL);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, CleanInterrupt,
                         ::testing::Values(InterruptCase{"Interrupt", SIGINT, false},
                                           InterruptCase{"Termination", SIGTERM, false},
                                           InterruptCase{"HangUp", SIGHUP, false},
                                           InterruptCase{"IgnoredHangUp", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tool that hangs cannot hold an interrupted clean for its whole time limit: it is asked to end at
// once, and the clean reports it and ends as interrupted.
TEST(CleanInterruptTool, AHangingToolEndsWithinASecond) {
    TempDir dir;
    // Answers by comparing all its arguments as one string. It offers one dangling image that no
    // container uses, so there is something to prune. The prune leaves a mark and then sleeps for
    // a minute.
    const std::string podman = test::writeScript(
        dir / "podman",
        "case \"$*\" in\n"
        "'images --format json') echo '[{\"Id\": \"c3\", \"Size\": 500, \"Containers\": 0, \"Dangling\": true}]';;\n"
        "'image inspect c3') echo '[{\"Id\": \"c3\", \"GraphDriver\": {\"Name\": \"vfs\"}}]';;\n"
        "'image prune -f') touch '" + (dir / "pruning").string() + "'; sleep 60;;\n"
        "esac\n");
    // The tool may take 120 seconds, so its time limit cannot be what ends this test. The second
    // tool is left empty.
    const auto categories =
        containerCategories({Scanner::ContainerTool{podman, {}, std::chrono::seconds(120)}, {}});
    // Waits for the mark, for at most 500 times 10 ms or 5 seconds, so that the signal falls in
    // the middle of the prune. The thread is declared after `dir` and joins when destroyed, so it
    // has ended before the folder goes away.
    std::jthread interrupter([&] {
        for (int i = 0; i < 500 && !fs::exists(dir / "pruning"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(::getpid(), SIGINT);
    });
    const auto started = std::chrono::steady_clock::now();
    const Outcome r = vastrel({"clean", "--yes", "containers"}, categories);
    // Far below both the script's 60 seconds and the tool's limit of 120, so this holds only if
    // the signal cut the prune short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(r.status, 130);
    // The interrupted prune is reported as one failure, and nothing is claimed as freed.
    EXPECT_EQ(r.out,
              "Container Build Cache & Dangling Images (containers): removed 0 items, Zero KB freed\n"
              "  not removed: podman image prune was interrupted\n"
              "Freed Zero KB; 1 item could not be removed.\n");
    EXPECT_TRUE(r.err.ends_with("Interrupted.\n")) << r.err;
}

// Runs the command with actions supplied by the test, so no real memory is touched and no password
// is asked for.
Outcome purge(const cli::MemoryActions& actions, const std::vector<std::string>& args = {}) {
    std::ostringstream out, err;
    const int status = cli::purgeMemoryCommand(args, actions, {out, err});
    return {status, out.str(), err.str()};
}

TEST(PurgeMemoryCli, ReportsReleasedAndAvailableOrTheReason) {
    constexpr std::int64_t GB = 1'000'000'000;
    // A queue of prepared readings. A purge that runs takes one before and one after, so it has to
    // be refilled for each; taking from an empty one is not allowed.
    std::vector<MemoryInfo> readings;
    auto reading = [&] {
        const MemoryInfo m = readings.front();
        readings.erase(readings.begin());
        return m;
    };
    // No value means the purge worked. A string means it failed, and an empty string means it
    // failed without a reason. The actions refer to this variable, so changing it changes the next
    // purge.
    std::optional<std::string> failure;
    const cli::MemoryActions actions{[&] { return failure; }, reading, std::chrono::milliseconds(0)};

    // A reading is total and used memory. Use falls from 10 to 8 GB, so 2 GB were released, and 16
    // minus 8 leaves 8 GB available.
    readings = {{16 * GB, 10 * GB}, {16 * GB, 8 * GB}};
    Outcome r = purge(actions);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "RAM freed: 2 GB released. 8 GB now available.\n");

    // Memory that reads higher afterwards released nothing.
    readings = {{16 * GB, 8 * GB}, {16 * GB, 9 * GB}};
    // Use rose from 8 to 9 GB. The difference is held at zero and not shown as negative, while 16
    // minus 9 still gives 7 GB available.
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
    // `failure` is still set here, and a failed purge gives 1. The 2 shows that the unknown
    // argument is what decides.
    EXPECT_EQ(purge(actions, {"--now"}).status, 2);
}

// A clean a tool does is measured again afterwards, whatever the tool said: only what went counts as
// freed, a tool that exited 0 but left its objects is reported and the status is 1, and what cannot
// be measured again is not claimed as freed.
TEST(CleanCliOutcome, FreedIsMeasuredAgainAfterEveryToolClean) {
    // The figure comes from the two measurements, not from the tool: 12000 bytes before and 4000
    // after make 8 KB. What is still there adds one to the items not removed, however many remain,
    // so three leftovers also read "1 item". No such line is added when the tool has already named
    // what it kept.
    const struct {
        const char* name;
        CleanOutcome outcome;  // what the tool reported
        Measurement after;     // 12 KB in 3 items before the clean
        std::string report;
        int status;
    } cases[] = {
        {"the tool took everything", {3, {}}, {0, 0}, "C (c): removed 3 items, 12 KB freed\nFreed 12 KB.\n", 0},
        {"one item kept, and said so",
         {2, {"x"}, {{"/t/x", "busy"}}},
         {4000, 1},
         "C (c): removed 2 items, 8 KB freed\n  not removed: /t/x: busy\nFreed 8 KB; 1 item could not be removed.\n",
         1},
        {"exit 0, one item left",
         {3, {}},
         {4000, 1},
         "C (c): removed 3 items, 8 KB freed\n  not removed: 1 item (4 KB) still there after the clean\n"
         "Freed 8 KB; 1 item could not be removed.\n",
         1},
        {"exit 0, everything left",
         {3, {}},
         {12000, 3},
         "C (c): removed 3 items, Zero KB freed\n  not removed: 3 items (12 KB) still there after the clean\n"
         "Freed Zero KB; 1 item could not be removed.\n",
         1},
        {"cannot be measured again",
         {3, {}},
         {0, 0, "podman images failed: boom"},
         "C (c): removed 3 items, Zero KB freed\n"
         "  not removed: what is left could not be measured: podman images failed: boom\n"
         "Freed Zero KB; 1 item could not be removed.\n",
         1},
    };
    for (const auto& c : cases) {
        int measures = 0;
        // The first call gives the state before the clean and later ones the row's state after it.
        auto measure = [&] { return ++measures == 1 ? Measurement{12000, 3} : c.after; };
        const std::vector<CleanCategory> categories{
            {.id = "c", .name = "C", .kind = CustomKind{{}, measure, [&] { return c.outcome; }}}};
        const Outcome r = vastrel({"clean", "--yes", "c"}, categories);
        EXPECT_EQ(r.out, c.report) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        // Exactly two: one measurement before the clean and one after, in the rows where the tool
        // reported success as well.
        EXPECT_EQ(measures, 2) << c.name;
    }
}

}  // namespace
}  // namespace vastrel

namespace vastrel {
namespace {

struct UnreadableRootCase {
    const char* name;
    const char* id;
    std::vector<std::string> tree;  // relative to the home
    const char* locked;             // relative to the home
    // Both forms shut out the user running the clean. One who owns the folder could change its
    // mode back, while one facing root's folder could not.
    bool rootOwned;                 // given to root, mode 700; else mode 000 and the user's own
    std::vector<std::string> gone;  // what the clean removes all the same
};

// A folder a category empties or its finder searches that the user cannot read holds what the clean
// cannot remove: the scan says it is incomplete, the clean names it as not read and ends with status
// 1, never "nothing to remove"; what it holds stays. As nobody, since root reads every folder.
TEST(CleanCliUnreadable, AFolderThatCannotBeReadIsReportedNotPassedOver) {
    if (!test::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
    // The rows reach the locked folder in different ways: as the folder to be emptied, or as one a
    // search comes across. In the last three something readable lies beside it and must still be
    // removed, so one closed folder does not stop the rest.
    const UnreadableRootCase cases[] = {
        {"a root-owned cache folder", "dotcache", {"f .cache/tool/blob 3000"}, ".cache", true, {}},
        {"a Gradle cache of mode 000",
         "gradle",
         {"f .gradle/caches/jars/a.jar 3000", "f .gradle/daemon/log 100"},
         ".gradle/caches",
         false,
         {".gradle/daemon/log"}},
        {"a project that cannot be read",
         "buildfolders",
         {"f Projects/secret/package.json 10", "f Projects/secret/node_modules/x 3000",
          "f Projects/app/package.json 10", "f Projects/app/node_modules/y 3000"},
         "Projects/secret",
         false,
         {"Projects/app/node_modules"}},
        {"an application folder in .config that cannot be read",
         "electron",
         {"f .config/Locked/Cache/data 3000", "f .config/Slack/Cache/data 3000"},
         ".config/Locked",
         false,
         {".config/Slack/Cache/data"}},
    };
    for (const UnreadableRootCase& c : cases) {
        TempDir dir;
        const fs::path home = dir / "home";
        test::buildTree(home, c.tree);
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path().string() + "'").c_str()), 0);
        // Comes after the recursive chown, which would otherwise hand the folder back to nobody.
        if (c.rootOwned) ASSERT_EQ(::chown((home / c.locked).c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod((home / c.locked).c_str(), c.rootOwned ? 0700 : 0), 0);
        // Taken as root, so it also holds what lies inside the locked folder, and all of that has
        // to be there at the end.
        auto expected = test::snapshot(home);
        std::erase_if(expected, [&](const auto& e) {
            for (const std::string& g : c.gone)
                if (e.first == g || e.first.starts_with(g + "/")) return true;
            return false;
        });
        const std::string result = test::runAsNobody([&] {
            // Built as the restricted user, so that the catalogue too sees the home with that
            // user's rights.
            const auto categories = homeCatalogue(home, (dir / "no-simctl").string(), platform::BaseFolders{});
            // The scan runs first, on the untouched tree, and must already report the folder it
            // could not read.
            const Outcome scan = vastrel({"scan", "--json", c.id}, categories);
            const Outcome clean = vastrel({"clean", "--yes", c.id}, categories);
            const auto json = nlohmann::json::parse(scan.out);
            // Puts both results into one string: the scan's status and its "incomplete" value, or
            // null when there is none, then the clean's status and report.
            return std::to_string(scan.status) + " " + json.at(0).value("incomplete", nlohmann::json()).dump() + "\n" +
                   std::to_string(clean.status) + " " + clean.out;
        });
        ::chmod((home / c.locked).c_str(), 0755);
        const std::string locked = (home / c.locked).string();
        // One search covers four facts: the scan ended with 1, named this folder, counted exactly
        // one, and the clean ended with 1. The JSON library sorts the keys of an object by name,
        // so `first` comes before `unreadableFolders`.
        EXPECT_NE(result.find("1 {\"first\":[\"" + locked + "\"],\"unreadableFolders\":1}\n1 "), std::string::npos)
            << c.name << "\n"
            << result;
        EXPECT_NE(result.find("not removed: " + locked + ": could not be read"), std::string::npos) << c.name << "\n"
                                                                                                    << result;
        EXPECT_EQ(result.find("nothing to remove"), std::string::npos) << c.name << "\n" << result;
        // The locked folder has mode 0755 again by now. That does not disturb the comparison, as a
        // snapshot records names and contents but no modes.
        EXPECT_EQ(test::snapshot(home), expected) << c.name;
    }
}

}  // namespace
}  // namespace vastrel
