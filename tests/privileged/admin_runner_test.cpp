// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/admin_runner.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "privileged/sha256.h"
#include "privileged/staged_list.h"
#include "support/fixture.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using Scanner::CommandResult;
using test::buildTree;
using test::makeLink;
using test::snapshot;
using test::TempDir;
using test::under;
using test::writeScript;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

TEST(OsascriptScript, EscapesBackslashesBeforeQuotes) {
    struct Case {
        std::string command, script;
    } cases[] = {
        {"ls", R"(do shell script "ls" with administrator privileges)"},
        {R"(echo "hi")", R"(do shell script "echo \"hi\"" with administrator privileges)"},
        {R"(a\b)", R"(do shell script "a\\b" with administrator privileges)"},
        // The backslash added for the quote is not doubled again.
        {R"(x\"y)", R"(do shell script "x\\\"y" with administrator privileges)"},
        // A shell-quoted single quote keeps its one backslash for the shell once AppleScript unescapes it.
        {"rm '/a'\\''b'", R"(do shell script "rm '/a'\\''b'" with administrator privileges)"},
    };
    for (const Case& c : cases) EXPECT_EQ(osascriptScript(c.command), c.script) << c.command;
}

struct ReadCase {
    const char* name;
    std::optional<CommandResult> result;  // none: the runner could not be started
    AdminResult expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const AdminResult kCancelled{std::nullopt, true};

class ReadOsascript : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadOsascript, GivesTheThreeOutcomes) { EXPECT_EQ(readOsascriptResult(GetParam().result), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOsascript,
    testing::Values(
        ReadCase{"not started", std::nullopt, {"osascript could not be started.", true}},
        ReadCase{"success keeps output untrimmed and ignores errors",
                 CommandResult{0, " out\n", "warning\n"},
                 {" out\n", false}},
        ReadCase{"cancel marker", CommandResult{1, "", "0:60: execution error: User canceled. (-128)\n"}, kCancelled},
        ReadCase{"cancel marker anywhere", CommandResult{1, "", "odd -128 text"}, kCancelled},
        ReadCase{"reason after the marker",
                 CommandResult{1, "", "0:62: execution error: rm: x: Permission denied (1)\n"},
                 {"rm: x: Permission denied (1)", true}},
        ReadCase{
            "last marker wins", CommandResult{1, "", "execution error: a execution error: b (2)"}, {"b (2)", true}},
        ReadCase{"no marker: the whole text trimmed", CommandResult{2, "", "\n  broken  \n"}, {"broken", true}},
        ReadCase{"empty error output", CommandResult{1, "x", ""}, {"", true}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class ReadPkexec : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPkexec, NamesThePromptsOwnFailuresInWords) {
    EXPECT_EQ(readPkexecResult(GetParam().result), GetParam().expected);
}

// pkexec's messages as polkit prints them; the words stand first, what it printed stays as the detail.
constexpr const char* kNoAgent = "Error executing command as another user: No authentication agent found.";
constexpr const char* kNoTerminal =
    "Error creating textual authentication agent: Error opening current controlling terminal for the process "
    "(`/dev/tty'): No such device or address";
constexpr const char* kNoBus =
    "Error getting authority: Error initializing authority: Could not connect: No such file or directory";
constexpr const char* kNoDaemon =
    "Error checking for authorization org.freedesktop.policykit.exec: GDBus.Error:org.freedesktop.DBus.Error."
    "ServiceUnknown: The name org.freedesktop.PolicyKit1 was not provided by any .service files";
constexpr const char* kRefused =
    "Error executing command as another user: Not authorized\n\nThis incident has been reported.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPkexec,
    testing::Values(
        ReadCase{"not started", std::nullopt, {kPkexecNotStarted, true}},
        ReadCase{"success", CommandResult{0, "done\n", "noise"}, {"done\n", false}},
        ReadCase{"dialog dismissed",
                 CommandResult{126, "",
                               "Error executing command as another user: "
                               "Request dismissed\n"},
                 kCancelled},
        ReadCase{"no agent", CommandResult{127, "", std::string(kNoAgent) + "\n"}, {kPkexecNoAgent, true, kNoAgent}},
        ReadCase{"no agent and no terminal for its own",
                 CommandResult{127, "", std::string(kNoTerminal) + "\n"},
                 {kPkexecNoAgent, true, kNoTerminal}},
        ReadCase{"no system bus", CommandResult{127, "", std::string(kNoBus) + "\n"}, {kPkexecNoPolkit, true, kNoBus}},
        ReadCase{"no polkit daemon",
                 CommandResult{127, "", std::string(kNoDaemon) + "\n"},
                 {kPkexecNoPolkit, true, kNoDaemon}},
        ReadCase{"not authorized",
                 CommandResult{127, "", std::string(kRefused) + "\n"},
                 {kPkexecNotAuthorized, true, kRefused}},
        // The command's own failures are its words, whatever they say.
        ReadCase{"command says not authorized", CommandResult{1, "", "Not authorized\n"}, {"Not authorized", true}},
        ReadCase{"command not found in the shell",
                 CommandResult{127, "", "sh: 1: purge: not found\n"},
                 {"sh: 1: purge: not found", true}},
        ReadCase{"command failed quietly", CommandResult{1, "", " \n"}, {"", true}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AdminFailureText, NamesCancelEmptyAndReason) {
    EXPECT_EQ(adminFailureText(kCancelled), "Cancelled: no administrator password was given.");
    EXPECT_EQ(adminFailureText({"", true}), "The administrator command failed.");
    EXPECT_EQ(adminFailureText({"rm: busy", true}), "rm: busy");
    // A clean's outcome holds one line: the words, not what pkexec printed.
    EXPECT_EQ(adminFailureText({kPkexecNoAgent, true, kNoAgent}), kPkexecNoAgent);
}

TEST(PkexecRunner, RunsTheCommandThroughShAndReadsTheStatus) {
    TempDir dir;
    const fs::path log = dir / "args";
    // Stands in for pkexec: records its arguments, then runs them as this user.
    const std::string pkexec = writeScript(dir / "pkexec", "printf '%s\\n' \"$@\" > '" + log.string() +
                                                               "'\n"
                                                               "exec \"$@\"\n");
    const AdminResult ok = pkexecRunner(pkexec)("echo one; echo two >&2");
    EXPECT_EQ(ok, (AdminResult{"one\n", false}));
    EXPECT_EQ(readBytes(log), "/bin/sh\n-c\necho one; echo two >&2\n");

    EXPECT_EQ(pkexecRunner(pkexec)("exit 126"), kCancelled);
    EXPECT_EQ(pkexecRunner(pkexec)("echo ' denied ' >&2; exit 127"), (AdminResult{"denied", true}));
    EXPECT_EQ(pkexecRunner((dir / "missing").string())("true"), (AdminResult{kPkexecNotStarted, true}));
}

TEST(ShellQuoted, IsOneWordWhateverTheText) {
    TempDir dir;
    for (const std::string text : {"plain", "it's", "''", "a b\tc", "$(touch x)`id`\\n", ""}) {
        const std::string echoed = test::shellOutput("printf '%s' " + shellQuoted(text) + " 2>&1");
        EXPECT_EQ(echoed, text);
    }
}

// The digest the administrator command compares with sha256sum's, across block boundaries.
TEST(Sha256, AgreesWithSha256sum) {
    TempDir dir;
    for (std::size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 5000}) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes.push_back(char(i * 7 + 3));
        std::ofstream(dir / "in", std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(sha256Hex(bytes) + "  -\n", test::shellOutput("sha256sum < " + shellQuoted((dir / "in").string())))
            << size;
    }
}

// Runs each command as this user, as the real runner would as root, after recording the command
// and what it finds in the staging folder, and after `tamper` had its way with the list file.
struct FakeAdmin {
    fs::path staging;
    std::optional<AdminResult> answer;  // none: run the command
    std::function<void(const fs::path& list)> tamper;
    std::vector<std::string> commands;
    std::vector<std::string> folderNames, listNames, listBytes;
    std::vector<unsigned> folderModes, listModes;

    static unsigned modeOf(const fs::path& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    AdminRunner runner() {
        return [this](const std::string& command) {
            commands.push_back(command);
            for (const auto& folder : fs::directory_iterator(staging)) {
                folderNames.push_back(folder.path().filename());
                folderModes.push_back(modeOf(folder.path()));
                for (const auto& e : fs::directory_iterator(folder.path())) {
                    listNames.push_back(e.path().filename());
                    listBytes.push_back(readBytes(e.path()));
                    listModes.push_back(modeOf(e.path()));
                    if (tamper) tamper(e.path());
                }
            }
            if (answer) return *answer;
            return pkexecRunner("/usr/bin/env")(command);
        };
    }
};

class AdminDelete : public testing::Test {
protected:
    TempDir dir;
    fs::path staging = dir / "staging";
    FakeAdmin admin{staging};

    void SetUp() override {
        buildTree(dir.path(), {"d staging", "f Caches/a 10", "d Caches/b/c", "f Caches/b/c/d 10", "f Caches/c 1",
                               "f CachesOld/x 1", "f outside/keep 5"});
    }
    CleanOutcome run(const std::vector<std::string>& targets, const std::vector<std::string>& roots = {"Caches"}) {
        return adminDelete(under(dir.path(), targets), under(dir.path(), roots), admin.runner(), staging);
    }
    // The command for a list staged exactly as given, run as the administrator would run it.
    AdminResult runStaged(const std::vector<std::string>& paths, const std::string& root) {
        const StagedList list(staging, paths);
        if (!list.written()) return {"not staged", true};
        return pkexecRunner("/usr/bin/env")(
            stagedDeleteCommand({list.path(), ::geteuid(), sha256Hex(list.bytes()), {root}, 0}));
    }
    CleanFailure kept(const std::string& target, const std::string& reason = kOutsideRootsReason) {
        return {(dir / target).string(), reason};
    }
};

TEST_F(AdminDelete, RemovesAcceptedTargetsThroughOneListInAPrivateFolder) {
    const CleanOutcome outcome = run({"Caches/a", "Caches/b", "Caches/c"});
    EXPECT_EQ(outcome, (CleanOutcome{3, {}, {}}));
    ASSERT_EQ(admin.commands.size(), 1u);
    ASSERT_EQ(admin.listBytes.size(), 1u);
    const std::string root = dir.path().string();
    EXPECT_EQ(admin.listBytes[0], root + "/Caches/a" + '\0' + root + "/Caches/b" + '\0' + root + "/Caches/c" + '\0');
    EXPECT_EQ(admin.folderModes[0], 0700u);
    EXPECT_EQ(admin.listModes[0], 0600u);
    EXPECT_EQ(admin.folderNames[0].size(), std::string("vastrel-XXXXXX").size()) << admin.folderNames[0];
    EXPECT_TRUE(admin.folderNames[0].starts_with("vastrel-"));
    EXPECT_TRUE(admin.listNames[0].starts_with("vastrel-") && admin.listNames[0].ends_with(".list"));
    EXPECT_EQ(admin.listNames[0].size(), std::string("vastrel-.list").size() + 36) << admin.listNames[0];
    // Only the list's path and the roots reach the shell, never a target.
    for (const char* target : {"Caches/a", "Caches/b", "Caches/c"})
        EXPECT_EQ(admin.commands[0].find(target), std::string::npos) << target;
    EXPECT_EQ(entryNames(dir / "Caches"), std::vector<std::string>{});
    EXPECT_EQ(entryNames(staging), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(dir / "outside/keep"));
}

TEST_F(AdminDelete, ListFileIsNamedFreshlyAndTakenAsOneShellWord) {
    // A staging folder whose path needs quoting.
    staging = dir / "it's a $dir";
    fs::create_directory(staging);
    admin.staging = staging;
    EXPECT_EQ(run({"Caches/a"}), (CleanOutcome{1, {}, {}}));
    EXPECT_EQ(run({"Caches/c"}), (CleanOutcome{1, {}, {}}));
    ASSERT_EQ(admin.commands.size(), 2u);
    ASSERT_EQ(admin.listNames.size(), 2u);
    EXPECT_NE(admin.folderNames[0], admin.folderNames[1]);
    EXPECT_NE(admin.listNames[0], admin.listNames[1]);
    EXPECT_FALSE(fs::exists(dir / "Caches/a"));
    EXPECT_FALSE(fs::exists(dir / "Caches/c"));
    EXPECT_TRUE(fs::exists(dir / "Caches/b/c/d"));
    EXPECT_EQ(entryNames(staging), std::vector<std::string>{});
}

TEST_F(AdminDelete, KeepsTargetsNotStrictlyInsideARoot) {
    makeLink(dir / "outside", dir / "Caches/link");
    struct Case {
        std::string target;
        std::string failedName;
    } cases[] = {
        {"Caches", "Caches"},                // the root itself
        {"Caches/", "Caches"},               // the root with a trailing slash
        {"CachesOld/x", "x"},                // a sibling whose name begins with the root's
        {"Caches/../outside/keep", "keep"},  // climbs out
        {"Caches/link/keep", "keep"},        // through a link inside the root to outside it
        {"outside", "outside"},              // elsewhere entirely
    };
    for (const Case& c : cases) {
        const CleanOutcome outcome = run({c.target});
        EXPECT_EQ(outcome, (CleanOutcome{0, {c.failedName}, {kept(c.target)}})) << c.target;
    }
    const CleanOutcome slash = adminDelete({"/"}, {dir / "Caches"}, admin.runner(), staging);
    EXPECT_EQ(slash.failed.size(), 1u);
    EXPECT_EQ(slash.failures, (std::vector<CleanFailure>{{"/", kOutsideRootsReason}}));
    EXPECT_EQ(adminDelete(under(dir.path(), {"Caches/a"}), {}, admin.runner(), staging),
              (CleanOutcome{0, {"a"}, {kept("Caches/a")}}));
    // Nothing accepted: no prompt and no list file.
    EXPECT_TRUE(admin.commands.empty());
    EXPECT_TRUE(admin.listBytes.empty());
    EXPECT_EQ(entryNames(staging), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(dir / "outside/keep"));
    EXPECT_TRUE(fs::exists(dir / "CachesOld/x"));
}

TEST_F(AdminDelete, RemovesALinkInsideARootButNotWhatItPointsTo) {
    makeLink(dir / "outside", dir / "Caches/link");
    const auto before = snapshot(dir / "outside");
    EXPECT_EQ(run({"Caches/link", "outside/keep", "Caches/a"}), (CleanOutcome{2, {"keep"}, {kept("outside/keep")}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Caches/link")));
    EXPECT_EQ(snapshot(dir / "outside"), before);
    ASSERT_EQ(admin.listBytes.size(), 1u);
    EXPECT_EQ(admin.listBytes[0], (dir / "Caches/link").string() + '\0' + (dir / "Caches/a").string() + '\0');
}

TEST_F(AdminDelete, ResolvesLinksInRootsButNotInTargets) {
    makeLink(dir / "Caches", dir / "alias");
    // The root resolves to Caches; a target spelled through the alias does not lie inside it.
    EXPECT_EQ(run({"Caches/a", "alias/c"}, {"alias"}), (CleanOutcome{1, {"c"}, {kept("alias/c")}}));
    EXPECT_FALSE(fs::exists(dir / "Caches/a"));
    EXPECT_TRUE(fs::exists(dir / "Caches/c"));
}

TEST_F(AdminDelete, ReportsEveryFailureAfterTheRejectedNamesAndLeavesNoListFile) {
    struct Case {
        AdminResult answer;
        std::string line;
    } cases[] = {
        {kCancelled, "Cancelled: no administrator password was given."},
        {{"", true}, "The administrator command failed."},
        {{"rm: busy", true}, "rm: busy"},
    };
    for (const Case& c : cases) {
        admin.answer = c.answer;
        EXPECT_EQ(
            run({"outside/keep", "Caches/a", "Caches/b"}),
            (CleanOutcome{
                0, {"keep", c.line}, {kept("outside/keep"), kept("Caches/a", c.line), kept("Caches/b", c.line)}}));
        EXPECT_EQ(entryNames(staging), std::vector<std::string>{});
    }
    EXPECT_EQ(admin.commands.size(), 3u);
    EXPECT_TRUE(fs::exists(dir / "Caches/a"));
}

// A command that failed half-way: what it removed is not reported as kept.
TEST_F(AdminDelete, AFailedCommandReportsOnlyWhatStillExists) {
    admin.answer = AdminResult{"rm: cannot remove: Device or resource busy", true};
    admin.tamper = [this](const fs::path&) { fs::remove_all(dir / "Caches/b"); };
    const CleanOutcome outcome = run({"Caches/a", "Caches/b", "Caches/c"});
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(outcome.failures, (std::vector<CleanFailure>{kept("Caches/a", *admin.answer->text),
                                                           kept("Caches/c", *admin.answer->text)}));
}

// The list is read as root: one that is no longer the regular file this user staged is refused whole.
TEST_F(AdminDelete, RefusesAListThatIsNotTheOneStaged) {
    const std::string foreign = (dir / "outside/keep").string() + '\0';
    struct Case {
        const char* name;
        std::function<void(const fs::path& list)> tamper;
    } cases[] = {
        {"a link to another list",
         [&](const fs::path& list) {
             std::ofstream(staging / "other.list", std::ios::binary) << foreign;
             fs::remove(list);
             makeLink(staging / "other.list", list);
         }},
        {"a link to the list itself",
         [&](const fs::path& list) {
             fs::rename(list, list.parent_path() / "moved");
             makeLink(list.parent_path() / "moved", list);
         }},
        {"a named pipe",
         [&](const fs::path& list) {
             fs::remove(list);
             ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
         }},
        {"the same file rewritten in place while the prompt is up",
         [&](const fs::path& list) {
             std::ofstream(list, std::ios::binary | std::ios::trunc) << foreign << (dir / "Caches/a").string() << '\0';
         }},
        {"the same file with one path more",
         [&](const fs::path& list) { std::ofstream(list, std::ios::binary | std::ios::app) << foreign; }},
        {"a list owned by someone else",
         [&](const fs::path& list) {
             std::ofstream(list, std::ios::binary) << foreign;
             ASSERT_EQ(::chown(list.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        auto before = snapshot(dir.path());
        admin.tamper = c.tamper;
        const CleanOutcome outcome = run({"Caches/a", "Caches/b"});
        const std::string reason = "The delete list was changed before it was read; nothing was removed.";
        EXPECT_EQ(outcome, (CleanOutcome{0, {reason}, {kept("Caches/a", reason), kept("Caches/b", reason)}})) << c.name;
        auto after = snapshot(dir.path());
        std::erase_if(after, [](const auto& e) { return e.first.starts_with("staging/"); });
        EXPECT_EQ(after, before) << c.name;
        // The tampered folder is left for the next case to fail on; clear it.
        fs::remove_all(staging);
        fs::create_directory(staging);
    }
}

// A file system mounted inside a root (a bind mount in a system folder) is not emptied, whether
// it lies below a target or is the target.
TEST_F(AdminDelete, DoesNotEnterAnotherFileSystem) {
    struct Unmount {
        std::vector<fs::path> points;
        ~Unmount() {
            for (const fs::path& p : points) ::umount2(p.c_str(), MNT_DETACH);
        }
    } mounts;
    for (const char* point : {"Caches/b/c/mnt", "Caches/mnt"}) {
        test::makeFolder(dir / point);
        if (::mount("none", (dir / point).c_str(), "tmpfs", 0, nullptr) != 0)
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        mounts.points.push_back(dir / point);
        test::writeFile(dir / point / "inside", 10);
    }
    const auto inside = snapshot(dir / "Caches/b/c/mnt");
    const CleanOutcome outcome = run({"Caches/b", "Caches/mnt", "Caches/a"});
    EXPECT_FALSE(fs::exists(dir / "Caches/a"));
    EXPECT_FALSE(fs::exists(dir / "Caches/b/c/d"));
    EXPECT_EQ(snapshot(dir / "Caches/b/c/mnt"), inside);
    EXPECT_TRUE(fs::exists(dir / "Caches/mnt/inside"));
    EXPECT_EQ(outcome.deleted, 1);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0].path, (dir / "Caches/b").string());
    EXPECT_EQ(outcome.failures[1].path, (dir / "Caches/mnt").string());
}

// More paths than one command line can carry still take one call: the list file carries them, and
// the command splits them into as many removals as the limit asks.
TEST_F(AdminDelete, OneCallForMorePathsThanACommandLineHolds) {
    constexpr std::size_t kLimit = 8 * 1024;
    const std::string longName(200, 'n');
    std::vector<fs::path> targets;
    std::size_t listSize = 0;
    for (int i = 0; i < 300; ++i) {
        targets.push_back(dir / "Caches" / (longName + std::to_string(i)));
        test::writeFile(targets.back());
        listSize += targets.back().native().size() + 1;
    }
    ASSERT_GT(listSize, 4 * kLimit);
    EXPECT_EQ(adminDelete(targets, {dir / "Caches"}, admin.runner(), staging, kLimit), (CleanOutcome{300, {}, {}}));
    EXPECT_EQ(admin.commands.size(), 1u);
    for (const fs::path& t : targets) EXPECT_FALSE(fs::exists(t)) << t;
    EXPECT_TRUE(fs::exists(dir / "Caches/b/c/d"));
}

// The command checks the list itself: a path outside its roots, or climbing out of them, stays
// even when the list is exactly the one staged, and each path's fate comes back marked.
TEST_F(AdminDelete, TheCommandKeepsWhatLiesOutsideItsRootsWhateverTheListSays) {
    const auto outside = snapshot(dir / "outside");
    const std::string root = (dir / "Caches").string();
    const std::vector<std::string> paths{(dir / "outside/keep").string(), root + "/../outside/keep", root,
                                         root + "Old/x", root + "/a", root + "/./c"};
    const AdminResult result = runStaged(paths, root);
    ASSERT_FALSE(result.failed) << result.text.value_or("");
    std::string expected;
    for (const std::string& p : paths) expected += (p == root + "/a" ? "+" : "?") + p + '\0';
    EXPECT_EQ(result.text, expected);
    EXPECT_EQ(snapshot(dir / "outside"), outside);
    EXPECT_TRUE(fs::exists(dir / "CachesOld/x"));
    EXPECT_TRUE(fs::exists(dir / "Caches/c"));
    EXPECT_FALSE(fs::exists(dir / "Caches/a"));
}

// A root whose name holds glob and shell characters is taken as the name it is, and paths with any
// bytes (line breaks, blanks at either end, a leading dash, bytes that are not UTF-8) are removed
// and reported exactly; the sibling the root's name would match as a pattern stays.
TEST_F(AdminDelete, HostileNamesInRootsAndPathsAreTakenLiterally) {
    const std::string root = (dir / "C*ches [a] $(touch pwned) 'q'\n").string();
    const std::string sibling = (dir / "Caches [a] x 'q'\n").string();
    const std::vector<std::string> names{"a\nb", "-rf", " lead", "trail ", "\xff\xfe", "x\n", "*"};
    fs::create_directories(root);
    fs::create_directories(sibling);
    std::ofstream(sibling + "/a\nb") << "stays";
    for (const std::string& n : names) std::ofstream(root + "/" + n) << "goes";
    const auto before = snapshot(sibling);
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(root + "/" + n);
    paths.push_back(sibling + "/a\nb");
    const AdminResult result = runStaged(paths, root);
    ASSERT_FALSE(result.failed) << result.text.value_or("");
    std::string expected;
    for (const std::string& p : paths) expected += (p.starts_with(sibling) ? "?" : "+") + p + '\0';
    EXPECT_EQ(result.text, Scanner::toValidUTF8(expected));
    EXPECT_EQ(entryNames(root), std::vector<std::string>{});
    EXPECT_EQ(snapshot(sibling), before);
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    // The output comes back as text, so names that are not UTF-8 come back changed: each still
    // counts as removed when it went, and one that stayed is never counted by another's mark.
    for (const char* n : {"\xff", "\xfe", "\xfd"}) std::ofstream(root + "/" + n) << "goes";
    const fs::path ff = root + "/\xff", fe = root + "/\xfe";
    EXPECT_EQ(adminDelete({ff, fe}, {root}, admin.runner(), staging), (CleanOutcome{2, {}, {}}));
    EXPECT_EQ(entryNames(root), std::vector<std::string>{"\xfd"});
    std::ofstream(ff) << "stays";
    std::ofstream(fe) << "stays";
    FakeAdmin lying{staging, AdminResult{"+" + root + "/\xEF\xBF\xBD" + '\0', false}};
    EXPECT_EQ(adminDelete({ff, fe}, {root}, lying.runner(), staging),
              (CleanOutcome{0, {"\xff", "\xfe"}, {{ff.string(), kNotReportedReason}, {fe.string(), kNotReportedReason}}}));
}

// A folder on the way swapped for a link while the prompt is up: the command sees where it landed
// and removes nothing there.
TEST_F(AdminDelete, AFolderSwappedForALinkAfterTheCheckIsNotEntered) {
    admin.tamper = [this](const fs::path&) {
        fs::rename(dir / "Caches/b", dir / "outside/b");
        makeLink(dir / "outside/b", dir / "Caches/b");
    };
    const auto moved = snapshot(dir / "Caches/b");
    const std::string target = (dir / "Caches/b/c").string();
    EXPECT_EQ(run({"Caches/b/c", "Caches/a"}), (CleanOutcome{1, {"c"}, {{target, kLinkOnTheWayReason}}}));
    EXPECT_EQ(snapshot(dir / "outside/b"), moved);
    EXPECT_FALSE(fs::exists(dir / "Caches/a"));
}

// What goes is what the command says went: a command that answers success without removing
// anything, or reports a path it could not remove, leaves those targets reported with a reason.
TEST_F(AdminDelete, CountsOnlyWhatTheCommandReportsRemoved) {
    const std::string a = (dir / "Caches/a").string(), c = (dir / "Caches/c").string();
    struct Case {
        const char* name;
        std::string output;
        CleanOutcome expected;
    } cases[] = {
        {"silent success", "", {0, {"a", "c"}, {{a, kNotReportedReason}, {c, kNotReportedReason}}}},
        {"one removed, one not", "+" + a + '\0' + "-" + c + '\0', {1, {"c"}, {{c, kNotRemovedReason}}}},
        {"a link on the way", "!" + a + '\0' + "+" + c + '\0', {1, {"a"}, {{a, kLinkOnTheWayReason}}}},
        {"a torn last record", "+" + a + '\0' + "+" + c, {1, {"c"}, {{c, kNotReportedReason}}}},
    };
    for (const Case& k : cases) {
        admin.answer = AdminResult{k.output, false};
        EXPECT_EQ(run({"Caches/a", "Caches/c"}), k.expected) << k.name;
    }
}

TEST_F(AdminDelete, ReportsAListThatCannotBeStaged) {
    const CleanOutcome outcome =
        adminDelete(under(dir.path(), {"Caches/a"}), {dir / "Caches"}, admin.runner(), dir / "no-such-folder");
    EXPECT_EQ(outcome,
              (CleanOutcome{
                  0, {"Could not stage the delete list."}, {kept("Caches/a", "Could not stage the delete list.")}}));
    EXPECT_TRUE(admin.commands.empty());
    EXPECT_TRUE(fs::exists(dir / "Caches/a"));
}

}  // namespace
}  // namespace vastrel
