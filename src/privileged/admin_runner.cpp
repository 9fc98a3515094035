#include "privileged/admin_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/anchors.h"
#include "engine/paths.h"
#include "engine/root_paths.h"
#include "engine/text.h"
#include "platform/file_facts.h"
#include "privileged/staged_list.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

std::string resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::path(standardizedPath(path)), ec);
    return standardizedPath(ec ? path : real);
}

// Strictly inside one of the resolved roots, and its folder reached from "/" without passing a
// link: a link planted inside a root must not carry a removal as root somewhere else.
bool accepted(const fs::path& target, const RootPaths& roots, const Anchors& anchors) {
    const std::string path = standardizedPath(target);
    const std::optional<Placement> placed = roots.place(path);
    if (!placed || path.find("/../") != std::string::npos || path == "/") return false;
    return anchors.open(fs::path(path).parent_path()).fd.valid();
}

// Anything but a clear "no such entry" counts as still there: a folder this user cannot search hides what it holds.
bool stillThere(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string targetName(const fs::path& target) {
    return target.filename().empty() ? target.parent_path().filename().string() : target.filename().string();
}

}  // namespace

AdminResult runAdmin(const std::string& command) { return pkexecRunner()(command); }

AdminRunner pkexecRunner(std::string pkexec) {
    return [pkexec = std::move(pkexec)](const std::string& command) {
        return readPkexecResult(Scanner::runCommandIfStarted(pkexec, pkexecArguments(command)));
    };
}

std::string adminFailureText(const AdminResult& result) {
    if (!result.text) return "Cancelled: no administrator password was given.";
    if (result.text->empty()) return "The administrator command failed.";
    return *result.text;
}

std::string shellQuoted(std::string_view text) { return "'" + replaced(text, "'", "'\\''") + "'"; }

namespace {
// Run as root for each listed path: enter its folder, check that the folder entered is the one the
// path names (pwd -P spells out the way the kernel took, so a link passed on the way shows; the "x"
// keeps a name that ends in newlines from passing as a shorter one), and remove the entry from inside
// it; the folder stays the one entered, whatever is renamed meanwhile. Status 3 is the link.
constexpr std::string_view kRemoveFromItsFolder =
    "s=0; for p do d=${p%/*}; d=${d:-/}; [ -e \"$d\" ] || continue; "
    "( cd -P -- \"$d\" || exit 1; [ \"$(pwd -P; echo x)\" = \"$d\nx\" ] || exit 3; "
    "exec /bin/rm -rf --one-file-system --preserve-root=all -- \"./${p##*/}\" ); r=$?; "
    "if [ $r -eq 3 ]; then printf 'not removed, a link on the way: %s\\n' \"$p\" >&2; s=1; "
    "elif [ $r -ne 0 ]; then printf 'not removed: %s\\n' \"$p\" >&2; s=1; fi; done; exit $s";
}  // namespace

std::string stagedDeleteCommand(const fs::path& listFile, uid_t owner) {
    const std::string uid = std::to_string(owner);
    // The name is checked before it is opened, so no link, pipe or device is opened as root; the
    // opened file is checked again, so a list swapped in between is refused too.
    return "L=" + shellQuoted(listFile.native()) +
           "; if [ -f \"$L\" ] && [ ! -L \"$L\" ] && [ \"$(/usr/bin/stat -c %u -- \"$L\")\" = " + uid +
           " ] && exec < \"$L\" && [ -f /dev/stdin ] && [ \"$(/usr/bin/stat -L -c %u /dev/stdin)\" = " + uid +
           " ]; then exec /usr/bin/xargs -0 /bin/sh -c " + shellQuoted(kRemoveFromItsFolder) +
           " sh; fi; "
           "echo 'The delete list was changed before it was read; nothing was removed.' >&2; exit 1";
}

std::string osascriptScript(std::string_view command) {
    // Backslashes first, so the ones added before quotes are not doubled again.
    const std::string escaped = replaced(replaced(command, "\\", "\\\\"), "\"", "\\\"");
    return "do shell script \"" + escaped + "\" with administrator privileges";
}

AdminResult readOsascriptResult(const std::optional<Scanner::CommandResult>& result) {
    if (!result) return {"osascript could not be started.", true};
    if (result->status == 0) return {result->output, false};
    if (osascriptCancelled(*result)) return {std::nullopt, true};
    const std::string_view message = trimmed(result->errorOutput);
    constexpr std::string_view kMarker = "execution error: ";
    const size_t last = message.rfind(kMarker);
    return {std::string(last == std::string_view::npos ? message : message.substr(last + kMarker.size())), true};
}

bool osascriptCancelled(const Scanner::CommandResult& result) {
    return result.errorOutput.find("-128") != std::string::npos;
}

std::vector<std::string> pkexecArguments(const std::string& command) { return {"/bin/sh", "-c", command}; }

namespace {

// pkexec's messages for the failures of the prompt itself, as polkit's pkexec prints them (status
// 127); a status the command itself gave is never read this way.
struct PkexecMessage {
    std::string_view marker;
    const char* words;
};
constexpr PkexecMessage kPkexecMessages[] = {
    {"No authentication agent found", kPkexecNoAgent},
    {"Error creating textual authentication agent", kPkexecNoAgent},
    {"Error registering local authentication agent", kPkexecNoAgent},
    {"Error getting authority", kPkexecNoPolkit},
    {"Error checking for authorization", kPkexecNoPolkit},
    {"Not authorized", kPkexecNotAuthorized},
};
constexpr int kPkexecFailed = 127;

}  // namespace

AdminResult readPkexecResult(const std::optional<Scanner::CommandResult>& result) {
    if (!result) return {kPkexecNotStarted, true};
    if (result->status == 0) return {result->output, false};
    if (result->status == kPkexecDismissed) return {std::nullopt, true};
    std::string raw(trimmed(result->errorOutput));
    if (result->status == kPkexecFailed)
        for (const PkexecMessage& m : kPkexecMessages)
            if (raw.find(m.marker) != std::string::npos) return {m.words, true, std::move(raw)};
    return {std::move(raw), true};
}

CleanOutcome adminDelete(const std::vector<fs::path>& targets, const std::vector<fs::path>& roots,
                         const AdminRunner& runner, const fs::path& stagingFolder) {
    std::vector<fs::path> resolvedRoots;
    for (const fs::path& r : roots) resolvedRoots.push_back(resolved(r));
    const RootPaths within(resolvedRoots);
    const Anchors anchors;

    CleanOutcome outcome;
    std::vector<std::string> paths;
    std::vector<std::optional<std::string>> acceptedAs;  // per target, in order
    for (const fs::path& target : targets) {
        if (accepted(target, within, anchors)) {
            paths.push_back(standardizedPath(target));
            acceptedAs.emplace_back(paths.back());
        } else {
            outcome.failed.push_back(targetName(target));
            acceptedAs.emplace_back();
        }
    }
    // Every target in its order: rejected ones always, accepted ones when `kept` says so.
    auto listFailures = [&](const std::string& reason, auto kept) {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!acceptedAs[i])
                outcome.failures.push_back({targets[i].string(), kOutsideRootsReason});
            else if (kept(*acceptedAs[i]))
                outcome.failures.push_back({*acceptedAs[i], reason});
        }
    };
    if (paths.empty()) {
        listFailures("", [](const std::string&) { return false; });
        return outcome;
    }

    const StagedList list(stagingFolder.empty() ? platform::temporaryFolder() : stagingFolder, paths);
    if (!list.written()) {
        outcome.failed.push_back("Could not stage the delete list.");
        listFailures(outcome.failed.back(), [](const std::string&) { return true; });
        return outcome;
    }
    const AdminResult result = runner(stagedDeleteCommand(list.path(), ::geteuid()));
    if (result.failed) {
        outcome.failed.push_back(adminFailureText(result));
        listFailures(outcome.failed.back(), stillThere);
    } else {
        outcome.deleted = std::int64_t(paths.size());
        listFailures("", [](const std::string&) { return false; });
    }
    return outcome;
}

}  // namespace vastrel
