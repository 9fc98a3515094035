#include "privileged/admin_runner.h"

#include "engine/paths.h"
#include "engine/text.h"
#include "platform/file_facts.h"
#include "privileged/staged_list.h"

namespace vastrel {

namespace fs = std::filesystem;

namespace {

// `path` lies in `root` or is `root` itself.
bool within(const std::string& path, const std::string& root) {
    return path == root || path.starts_with(root == "/" ? root : root + "/");
}

// The root `target` lies strictly inside, compared as text against the resolved roots.
const std::string* containingRoot(const std::string& target, const std::vector<std::string>& roots) {
    for (const std::string& r : roots)
        if (target.starts_with(r + "/") && target.size() >= r.size() + 2) return &r;
    return nullptr;
}

std::string resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::path(standardizedPath(path)), ec);
    return standardizedPath(ec ? path : real);
}

bool accepted(const fs::path& target, const std::vector<std::string>& roots) {
    const std::string path = standardizedPath(target);
    const std::string* root = containingRoot(path, roots);
    if (root == nullptr || path.find("/../") != std::string::npos || path == "/") return false;
    // A link planted inside a root must not carry a removal as root somewhere else.
    return within(resolved(fs::path(path).parent_path()), *root);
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

std::string stagedDeleteCommand(const fs::path& listFile) {
    const std::string list = shellQuoted(listFile.native());
    return "/bin/chmod 644 " + list + " && /usr/bin/xargs -0 /bin/rm -rf < " + list;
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

AdminResult readPkexecResult(const std::optional<Scanner::CommandResult>& result) {
    if (!result) return {"pkexec could not be started.", true};
    if (result->status == 0) return {result->output, false};
    if (result->status == kPkexecDismissed) return {std::nullopt, true};
    return {std::string(trimmed(result->errorOutput)), true};
}

CleanOutcome adminDelete(const std::vector<fs::path>& targets, const std::vector<fs::path>& roots,
                         const AdminRunner& runner, const fs::path& stagingFolder) {
    std::vector<std::string> resolvedRoots;
    for (const fs::path& r : roots) resolvedRoots.push_back(resolved(r));

    CleanOutcome outcome;
    std::vector<std::string> paths;
    for (const fs::path& target : targets) {
        if (accepted(target, resolvedRoots))
            paths.push_back(standardizedPath(target));
        else
            outcome.failed.push_back(target.filename().empty() ? target.parent_path().filename().string()
                                                               : target.filename().string());
    }
    if (paths.empty()) return outcome;

    StagedList list(stagingFolder.empty() ? platform::temporaryFolder() : stagingFolder, paths);
    if (!list.written()) {
        outcome.failed.push_back("Could not stage the delete list.");
        return outcome;
    }
    const AdminResult result = runner(stagedDeleteCommand(list.path()));
    if (result.failed)
        outcome.failed.push_back(adminFailureText(result));
    else
        outcome.deleted = std::int64_t(paths.size());
    return outcome;
}

}  // namespace vastrel
