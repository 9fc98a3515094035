// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/linux_deep_clean.h"

#include <set>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include "engine/anchors.h"
#include "engine/delete.h"
#include "engine/executable_path.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "engine/tool_failure.h"
#include "platform/base_folders.h"
#include "platform/file_facts.h"
#include "privileged/linux_system_finders.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;
using Scanner::failedClean;
using Scanner::FlatpakInstallation;

// Builds the clean kinds for a Linux system's archived journal, unused Flatpak runtimes, disabled
// snap revisions and core dumps, with a check for each that tells whether it is present. The
// callbacks of a kind hold their own copies of the places and run the finders afresh when called,
// so what gets removed is decided at clean time, not taken from an earlier measurement. The system
// kinds clean through the administrator runner, while the user's Flatpak kind takes none. For the
// journal and snaps a zero exit is no proof of removal: the files are looked up again and the
// outcome follows from what is gone.
constexpr const char* kSkippedSnapReason = "not a plain snap name and revision, so it was left alone";

// Uses lstat, so a link counts as itself whatever its target. A path that cannot be examined for
// another reason than ENOENT, such as a missing permission, is taken to be still there and is not
// counted as deleted.
bool gone(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// What a tool that exited 0 came to, looked at afresh: each of `files` gone counts as deleted, each
// still there is a failure with `reason`.
CleanOutcome leftBehind(const std::vector<fs::path>& files, const std::string& reason) {
    CleanOutcome outcome;
    for (const fs::path& file : files) {
        if (gone(file)) {
            ++outcome.deleted;
            continue;
        }
        // The two lists are filled together: the short name here, the full path with its reason in
        // the other.
        outcome.failed.push_back(file.filename().string());
        outcome.failures.push_back({file.string(), reason});
    }
    return outcome;
}

// What one administrator command came to: nothing failed, or the clean that failed with its reason.
std::optional<CleanOutcome> adminFailure(const AdminRunner& admin, const std::string& command) {
    const AdminResult result = admin(command);
    if (!result.failed) return std::nullopt;
    return failedClean(adminFailureText(result));
}

// --- The journal ---

Measurement measureJournal(const LinuxSystemPlaces& p) {
    if (p.journalctl.empty()) return {0, 0, "journalctl is not installed."};
    // Uses the same finder and retention as vacuumJournal, so the figure covers the files a clean
    // would go for.
    Measurement m = Scanner::measure(archivedJournalFiles(p.journalFolder, p.retention), {});
    // A machine's folder that cannot be read hides its files: the figure says it is incomplete.
    const Anchors anchors;
    Scanner::addUnreadableRoots(m, journalFolders(p.journalFolder), anchors);
    return m;
}

// Lists the archived files, lets journalctl vacuum their folders, then checks that same list. The
// list has to be taken before the command runs: afterwards the finder would no longer return the
// removed files, and none could be counted.
CleanOutcome vacuumJournal(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    if (p.journalctl.empty()) return failedClean("journalctl is not installed.");
    const std::vector<fs::path> archived = archivedJournalFiles(p.journalFolder, p.retention);
    // Ends before the administrator is asked; with no files the command built below would be an
    // empty string.
    if (archived.empty()) return {};
    // journalctl removes the files itself, so journald never loses track of one. Without a folder it
    // vacuums only this machine's journal; each folder measured is named, so all of them go.
    std::set<fs::path> folders;
    // The set drops duplicates, so three files in two machine folders lead to two journalctl
    // calls.
    for (const fs::path& file : archived) folders.insert(file.parent_path());
    std::string command;
    // Joining with && keeps everything in one administrator command and makes a failing call stop
    // those after it, so the exit status tells whether all of them succeeded.
    for (const fs::path& folder : folders)
        command += (command.empty() ? "" : " && ") +
                   shellCommand({p.journalctl, "--directory=" + folder.string(),
                                 "--vacuum-time=" + vacuumTime(p.retention)});
    if (auto failed = adminFailure(admin, command)) return *failed;
    // journalctl exits 0 whatever it left: what is still there is named.
    return leftBehind(archived, "journalctl --vacuum-time left it in place");
}

}  // namespace

CleanKind journalKind(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    // The lambdas copy p and admin because the kind may be used after the references passed in
    // have ended.
    return CustomKind{{p.journalFolder},
                      [p] { return measureJournal(p); },
                      [p, admin] { return vacuumJournal(p, admin); },
                      {},
                      [p] { return archivedJournalFiles(p.journalFolder, p.retention); }};
}

namespace {

// --- The system Flatpak installation ---

CleanOutcome uninstallSystemFlatpak(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    // Listed before anything is uninstalled, because uninstalledRuntimes needs the earlier list,
    // together with the installation's folder, to work out the outcome.
    const Scanner::FlatpakUnused unused = Scanner::listUnusedFlatpakRuntimes(p.flatpak, FlatpakInstallation::system);
    if (unused.failure) return failedClean(*unused.failure);
    if (unused.runtimes.empty()) return {};
    // The tool's path comes first and its arguments follow as separate words; shellCommand then
    // quotes each one.
    std::vector<std::string> command{p.flatpak.path};
    for (std::string& word : Scanner::flatpakUninstallArguments(FlatpakInstallation::system))
        command.push_back(std::move(word));
    if (auto failed = adminFailure(admin, shellCommand(command))) return *failed;
    return Scanner::uninstalledRuntimes(unused.runtimes, p.systemFlatpak);
}

}  // namespace

CleanKind systemFlatpakKind(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    return CustomKind{
        {p.systemFlatpak},
        [p] { return Scanner::measureUnusedFlatpakRuntimes(p.flatpak, FlatpakInstallation::system, p.systemFlatpak); },
        [p, admin] { return uninstallSystemFlatpak(p, admin); },
        {},
        [p] { return Scanner::unusedDeployFolders(p.flatpak, FlatpakInstallation::system, p.systemFlatpak); }};
}

namespace {

// --- Disabled snap revisions ---

struct DisabledSnaps {
    // These passed isPlainSnapRevision, so they may go into a command and a file name.
    std::vector<SnapRevision> plain;
    // Disabled as well, but refused by that check: left out of the measurement and reported as
    // failures by a clean.
    std::vector<SnapRevision> skipped;
    // When set, both lists are empty because nothing could be learned, not because no revision is
    // disabled.
    std::optional<std::string> failure;
};

// Runs "snap list --all" and sorts the disabled revisions into plain and skipped ones. A missing
// tool, a failed run and output that does not parse each end here with a reason, which callers
// must check before they read the lists.
DisabledSnaps disabledSnaps(const LinuxSystemPlaces& p) {
    if (p.snap.empty()) return {{}, {}, "snap is not installed."};
    const std::optional<Scanner::CommandResult> result =
        Scanner::runCommandIfStarted(p.snap, {"list", "--all"}, p.snapLimit);
    // The result is dereferenced right after this check, so toolFailure has to give a reason
    // whenever there is no result.
    if (auto failure = Scanner::toolFailure("snap list", result, p.snapLimit)) return {{}, {}, failure};
    std::optional<std::vector<SnapRevision>> disabled = disabledSnapRevisions(result->output);
    // An unknown table layout is a failure, not an empty list; otherwise it would look as if there
    // were nothing to clean.
    if (!disabled) return {{}, {}, Scanner::unexpectedOutput("snap list")};
    DisabledSnaps found;
    for (SnapRevision& r : *disabled) (isPlainSnapRevision(r) ? found.plain : found.skipped).push_back(std::move(r));
    return found;
}

Measurement measureSnaps(const LinuxSystemPlaces& p) {
    const DisabledSnaps snaps = disabledSnaps(p);
    if (snaps.failure) return {0, 0, snaps.failure};
    std::vector<fs::path> files;
    for (const SnapRevision& r : snaps.plain) files.push_back(snapFile(p.snapsFolder, r));
    Measurement m = Scanner::measure(files, {});
    // Counts revisions instead of files found: three plain revisions with one file missing still
    // make 3 items.
    m.items = std::ssize(snaps.plain);
    return m;
}

// Removes the plain revisions with one chained command. The skipped ones enter the outcome first,
// so they are named whether that command succeeds, fails or is not needed at all.
CleanOutcome removeSnaps(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    const DisabledSnaps snaps = disabledSnaps(p);
    if (snaps.failure) return failedClean(*snaps.failure);
    CleanOutcome outcome;
    for (const SnapRevision& r : snaps.skipped) {
        outcome.failed.push_back(r.name + " revision " + r.revision);
        outcome.failures.push_back({r.name + " revision " + r.revision, kSkippedSnapReason});
    }
    if (snaps.plain.empty()) return outcome;
    std::string command;
    // Runs parallel to snaps.plain and is filled before the command runs. If the chain fails, it
    // keeps a file that was missing all along from being counted as deleted.
    std::vector<bool> existed;
    std::vector<fs::path> files;
    for (const SnapRevision& r : snaps.plain) {
        if (!command.empty()) command += " && ";
        // Naming the revision limits the removal to it; without that option snap would remove the
        // whole snap, the active revision included.
        command += shellCommand({p.snap, "remove", r.name, "--revision=" + r.revision});
        existed.push_back(!gone(snapFile(p.snapsFolder, r)));
        files.push_back(snapFile(p.snapsFolder, r));
    }
    const AdminResult result = admin(command);
    if (!result.failed) {
        // snap exits 0 whatever it left: a revision whose file is still there is named.
        const CleanOutcome removed = leftBehind(files, "snap remove left it in place");
        outcome.deleted = removed.deleted;
        // Appended, not assigned, because the outcome may already hold the skipped revisions.
        outcome.failed.insert(outcome.failed.end(), removed.failed.begin(), removed.failed.end());
        outcome.failures.insert(outcome.failures.end(), removed.failures.begin(), removed.failures.end());
        return outcome;
    }
    // The chain stops at the first failure; those removed before it count.
    const std::string line = adminFailureText(result);
    // Goes in front of the skipped revisions, so the first entry says why the command stopped. Its
    // path is empty because the failure belongs to the whole command, not to one file.
    outcome.failed.insert(outcome.failed.begin(), line);
    outcome.failures.insert(outcome.failures.begin(), {"", line});
    // With revisions A, B and C, all with files, and a chain that stops at B, the file of A
    // existed and is gone, which adds 1; those of B and C are still there and add 0.
    for (size_t i = 0; i < snaps.plain.size(); ++i)
        outcome.deleted += existed[i] && gone(snapFile(p.snapsFolder, snaps.plain[i])) ? 1 : 0;
    return outcome;
}

}  // namespace

CleanKind snapsKind(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    const auto files = [p] {
        std::vector<fs::path> found;
        // The temporary returned by disabledSnaps lives until the loop ends because its member is
        // accessed directly. After a failed listing plain is empty, and so is the result.
        for (const SnapRevision& r : disabledSnaps(p).plain) found.push_back(snapFile(p.snapsFolder, r));
        return found;
    };
    return CustomKind{
        {p.snapsFolder}, [p] { return measureSnaps(p); }, [p, admin] { return removeSnaps(p, admin); }, {}, files};
}

// --- Core dumps ---

CleanKind coredumpsKind(const LinuxSystemPlaces& p, const AdminRunner& admin) {
    // One list serves both as the folders whose contents are looked up and as the roots
    // adminDelete receives along with the targets.
    const std::vector<fs::path> roots{p.coredumpFolder};
    return CustomKind{
        roots, [roots] { return Scanner::measureContents(roots, {}); },
        [p, roots, admin] { return adminDelete(Scanner::contentsTargets(roots, {}), roots, admin, p.stagingFolder); },
        [roots] { return Scanner::contentsTargets(roots, {}); }};
}

// --- Presence: a folder that exists, and the tool where one cleans ---

std::function<bool()> journalPresent(const LinuxSystemPlaces& p) {
    // The tool is not checked here: where the folder exists without journalctl the record is still
    // present, and measureJournal supplies the reason.
    return [folder = p.journalFolder] { return platform::isFolder(folder); };
}

std::function<bool()> systemFlatpakPresent(const LinuxSystemPlaces& p) {
    // The tool's path is fixed when the check is created, while the folder is looked at again on
    // each call.
    return [tool = p.flatpak.path, folder = p.systemFlatpak] { return !tool.empty() && platform::isFolder(folder); };
}

std::function<bool()> snapsPresent(const LinuxSystemPlaces& p) {
    return [tool = p.snap, folder = p.snapsFolder] { return !tool.empty() && platform::isFolder(folder); };
}

std::function<bool()> coredumpsPresent(const LinuxSystemPlaces& p) {
    return [folder = p.coredumpFolder] { return platform::isFolder(folder); };
}

const LinuxSystemPlaces& realLinuxSystemPlaces() {
    // Initialised on the first call and kept until the program ends, so a tool installed later is
    // not noticed before a restart.
    static const LinuxSystemPlaces places = [] {
        // The administrator runs these: only the system's own folders, never one the user's PATH adds
        // (a tool the user may write would run as root).
        constexpr std::string_view kSystemPath = "/usr/sbin:/usr/bin:/sbin:/bin";
        LinuxSystemPlaces p;
        p.journalctl = Scanner::findExecutable("journalctl", kSystemPath);
        p.snap = Scanner::findExecutable("snap", kSystemPath);
        p.flatpak = Scanner::realFlatpakTool();
        // Must come after the line above, which fills the whole struct and would otherwise
        // overwrite this path with its own.
        p.flatpak.path = Scanner::findExecutable("flatpak", kSystemPath);
        return p;
    }();
    return places;
}

fs::path flatpakUserInstallation(const fs::path& home) { return home / platform::baseFolders(home).data / "flatpak"; }

CleanKind flatpakUserKind(const Scanner::FlatpakTool& tool, const fs::path& userInstallation) {
    // Measures and lists like systemFlatpakKind but for the user's installation, and its uninstall
    // goes straight to the tool without an administrator command.
    return CustomKind{{userInstallation},
                      [tool, userInstallation] {
                          return Scanner::measureUnusedFlatpakRuntimes(tool, FlatpakInstallation::user, userInstallation);
                      },
                      [tool, userInstallation] { return Scanner::uninstallUnusedFlatpakRuntimes(tool, userInstallation); },
                      {},
                      [tool, userInstallation] {
                          return Scanner::unusedDeployFolders(tool, FlatpakInstallation::user, userInstallation);
                      }};
}

std::function<bool()> flatpakUserPresent(const Scanner::FlatpakTool& tool, const fs::path& userInstallation) {
    return [path = tool.path, userInstallation] { return !path.empty() && platform::isFolder(userInstallation); };
}

}  // namespace vastrel
