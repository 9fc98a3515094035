// SPDX-License-Identifier: GPL-3.0-or-later
#include "devtools/flatpak.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <numeric>
#include <set>

#include "engine/executable_path.h"
#include "engine/measure.h"
#include "engine/run_command.h"
#include "platform/text.h"
#include "engine/tool_failure.h"

namespace vastrel::Scanner {

namespace {

namespace fs = std::filesystem;

// Compared against ASCII ranges, so the locale plays no part. The dot is left out here because
// plainName allows it everywhere but at the start.
bool nameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Plain names only: a name is joined to the installation's folder to measure it. Checked by hand, in
// one pass: a regular expression recurses per character, and a long name would overflow the stack.
bool plainName(std::string_view name) {
    // With no slash allowed and no dot in front, a name is one path component and can't climb:
    // "org.gnome.Sdk" passes, while "", "..", ".hidden" and "a/b" fail.
    return !name.empty() && nameCharacter(name.front()) &&
           std::all_of(name.begin(), name.end(), [](char c) { return nameCharacter(c) || c == '.'; });
}

// The parts are views into `text`, so its buffer must outlive them. There is always at least one
// part, and empty ones are kept: "a//b" gives "a", "" and "b".
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        // find returns npos when no separator is left; min turns that into the text's end, which
        // marks the last part.
        const size_t end = std::min(text.find(separator), text.size());
        parts.push_back(text.substr(0, end));
        if (end == text.size()) return parts;
        text.remove_prefix(end + 1);
    }
}

// Each line's tab-separated columns; none unless every line has `columns` of them. No lines is an
// installation with nothing of the kind.
std::optional<std::vector<std::vector<std::string_view>>> rows(std::string_view output, size_t columns) {
    std::vector<std::vector<std::string_view>> found;
    for (std::string_view line : splitAt(output, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Also drops the empty part that splitAt yields after the final newline.
        if (line.empty()) continue;
        std::vector<std::string_view> cells = splitAt(line, '\t');
        // One odd line rejects the whole listing: skipping an app's line would make the runtime it
        // needs look unused.
        if (cells.size() != columns) return std::nullopt;
        found.push_back(std::move(cells));
    }
    return found;
}

std::optional<FlatpakRef> plainRef(std::string_view id, std::string_view arch, std::string_view branch) {
    // All three parts are checked, since deployFolder joins each of them to a path.
    if (!plainName(id) || !plainName(arch) || !plainName(branch)) return std::nullopt;
    return FlatpakRef{std::string(id), std::string(arch), std::string(branch)};
}

std::string installationOption(FlatpakInstallation installation) {
    return installation == FlatpakInstallation::user ? "--user" : "--system";
}

// The command's output, or the reason there is none to read.
struct Listed {
    std::string output;
    std::optional<std::string> failure;
};

Listed runListing(const FlatpakTool& tool, std::string_view what, const std::vector<std::string>& arguments) {
    if (tool.path.empty()) return {{}, "flatpak is not installed."};
    std::optional<CommandResult> result = runCommandIfStarted(tool.path, arguments, tool.limit);
    // Must come before the output is taken: `result` is empty when the command did not start.
    if (std::optional<std::string> failure = toolFailure(what, result, tool.limit)) return {{}, std::move(failure)};
    return {std::move(result->output), std::nullopt};
}

// Extensions are known by their ID continuing an installed ref's ID after a dot.
bool extends(const std::string& extension, const std::string& base) {
    // The size check demands at least one character after the dot and keeps the index in range.
    // "org.gnome.Platform.Locale" extends "org.gnome.Platform"; "org.gnome.PlatformX" and
    // "org.gnome.Platform" itself do not.
    return extension.size() > base.size() + 1 && extension.starts_with(base) && extension[base.size()] == '.';
}

}  // namespace

FlatpakTool realFlatpakTool() { return {findExecutable("flatpak")}; }

std::optional<std::vector<FlatpakRef>> parseFlatpakRuntimes(std::string_view output) {
    const auto lines = rows(output, 3);
    if (!lines) return std::nullopt;
    std::vector<FlatpakRef> refs;
    for (const auto& cells : *lines) {
        std::optional<FlatpakRef> ref = plainRef(cells[0], cells[1], cells[2]);
        if (!ref) return std::nullopt;
        refs.push_back(std::move(*ref));
    }
    return refs;
}

std::optional<std::vector<FlatpakApp>> parseFlatpakApps(std::string_view output) {
    const auto lines = rows(output, 4);
    if (!lines) return std::nullopt;
    std::vector<FlatpakApp> apps;
    for (const auto& cells : *lines) {
        // The fourth column is a whole ref, such as "org.gnome.Platform/x86_64/45", and must split
        // into exactly ID, arch and branch.
        const std::vector<std::string_view> runtimeParts = splitAt(cells[3], '/');
        if (runtimeParts.size() != 3) return std::nullopt;
        std::optional<FlatpakRef> ref = plainRef(cells[0], cells[1], cells[2]);
        std::optional<FlatpakRef> runtime = plainRef(runtimeParts[0], runtimeParts[1], runtimeParts[2]);
        if (!ref || !runtime) return std::nullopt;
        apps.push_back({std::move(*ref), std::move(*runtime)});
    }
    return apps;
}

std::vector<std::string> parseFlatpakPins(std::string_view output) {
    std::vector<std::string> pins;
    for (std::string_view line : splitAt(output, '\n')) {
        const std::string_view pattern = trimmed(line);
        if (!pattern.empty()) pins.emplace_back(pattern);
    }
    return pins;
}

bool flatpakPinMatches(std::string_view pattern, const FlatpakRef& runtime) {
    // Only runtimes are tested here, so a pattern for apps can't match. The other prefix, 8
    // characters long, is optional and is cut off.
    if (pattern.starts_with("app/")) return false;
    if (pattern.starts_with("runtime/")) pattern.remove_prefix(8);
    const std::vector<std::string_view> parts = splitAt(pattern, '/');
    // In the order of the pattern's parts, so that part i is matched against field i. Since the
    // pattern is split first, a "*" can't reach from one part into the next.
    const std::string* fields[] = {&runtime.id, &runtime.arch, &runtime.branch};
    if (parts.size() > 3) return false;
    // A part left out or left empty ("org.gnome.Sdk//45", as flatpak stores it) matches anything.
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].empty() && ::fnmatch(std::string(parts[i]).c_str(), fields[i]->c_str(), 0) != 0) return false;
    // Reached too when every part is empty, so an empty pattern would match every runtime;
    // parseFlatpakPins drops blank lines before they get here.
    return true;
}

std::vector<FlatpakRef> unusedFlatpakRuntimes(const std::vector<FlatpakRef>& runtimes,
                                              const std::vector<FlatpakApp>& apps,
                                              const std::vector<std::string>& pins) {
    // Keyed by the ref's text. It may hold runtimes that are not in `runtimes`, such as those of
    // another installation; they do no harm, as only members of `runtimes` are returned.
    std::set<std::string> used;
    for (const FlatpakApp& app : apps) used.insert(app.runtime.text());
    for (const FlatpakRef& r : runtimes)
        if (std::any_of(pins.begin(), pins.end(), [&](const std::string& p) { return flatpakPinMatches(p, r); }))
            used.insert(r.text());

    // Shorter IDs first: whether a ref is used is settled before any extension of it is looked at.
    std::vector<size_t> order(runtimes.size());
    // Indices are sorted instead of the refs, so the result keeps the order of the listing.
    std::iota(order.begin(), order.end(), size_t{0});
    // An extension's ID is strictly longer than its base's, so going by length settles every base
    // first, and chains of extensions resolve in one pass.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return runtimes[a].id.size() < runtimes[b].id.size(); });
    for (size_t index : order) {
        const FlatpakRef& r = runtimes[index];
        if (used.contains(r.text())) continue;
        // Installed apps are used by definition; runtimes as settled so far.
        std::vector<std::pair<const FlatpakRef*, bool>> bases;
        for (const FlatpakApp& app : apps)
            if (extends(r.id, app.ref.id)) bases.emplace_back(&app.ref, true);
        for (const FlatpakRef& other : runtimes)
            if (extends(r.id, other.id)) bases.emplace_back(&other, used.contains(other.text()));
        // Unused bases count here too. With Platform 45 used and 46 unused, Platform.Locale 46 has
        // a base of its own branch, so only that one decides and it stays unused. An extension
        // whose branch matches no base, say "1.4", is kept by any used base.
        const bool sameBranch =
            std::any_of(bases.begin(), bases.end(), [&](const auto& b) { return b.first->branch == r.branch; });
        for (const auto& [base, baseUsed] : bases)
            if (baseUsed && (!sameBranch || base->branch == r.branch)) used.insert(r.text());
    }

    std::vector<FlatpakRef> unused;
    for (const FlatpakRef& r : runtimes)
        if (!used.contains(r.text())) unused.push_back(r);
    return unused;
}

FlatpakUnused listUnusedFlatpakRuntimes(const FlatpakTool& tool, FlatpakInstallation installation) {
    const std::string scope = installationOption(installation);
    // --all shows the locale and debug extensions too, which are hidden by default.
    const Listed runtimeText =
        runListing(tool, "flatpak list", {"list", scope, "--runtime", "--all", "--columns=application,arch,branch"});
    if (runtimeText.failure) return {{}, runtimeText.failure};
    const std::optional<std::vector<FlatpakRef>> runtimes = parseFlatpakRuntimes(runtimeText.output);
    if (!runtimes) return {{}, unexpectedOutput("flatpak list")};
    // With no runtimes nothing can be unused, so the other two commands are spared.
    if (runtimes->empty()) return {};

    // Every installation's apps: an app may run on a runtime of another installation.
    const Listed appText =
        runListing(tool, "flatpak list", {"list", "--app", "--columns=application,arch,branch,runtime"});
    // A failure here must end the search: going on with an empty list of apps would make runtimes
    // in use look unused.
    if (appText.failure) return {{}, appText.failure};
    const std::optional<std::vector<FlatpakApp>> apps = parseFlatpakApps(appText.output);
    if (!apps) return {{}, unexpectedOutput("flatpak list")};

    // Unlike the apps, pins are read from this installation alone.
    const Listed pinText = runListing(tool, "flatpak pin", {"pin", scope});
    if (pinText.failure) return {{}, pinText.failure};
    return {unusedFlatpakRuntimes(*runtimes, *apps, parseFlatpakPins(pinText.output)), std::nullopt};
}

Measurement measureUnusedFlatpakRuntimes(const FlatpakTool& tool, FlatpakInstallation installation,
                                         const fs::path& folder) {
    const FlatpakUnused unused = listUnusedFlatpakRuntimes(tool, installation);
    if (unused.failure) return {0, 0, unused.failure};
    std::vector<fs::path> deployed;
    for (const FlatpakRef& r : unused.runtimes) deployed.push_back(deployFolder(folder, r));
    Measurement m = measure(deployed, {});
    // The one link left outside is the repository's object, which the uninstall prunes.
    std::vector<LinkedFile> stillShared;
    for (const LinkedFile& f : m.partlyLinked.files()) {
        // A file with 3 links, 2 of them seen in the measured folders, has one left outside and
        // its bytes are counted. With 2 or more outside, something else still holds it, so it
        // stays in the shared list.
        if (f.links == f.seen + 1)
            m.bytes += f.bytes;
        else
            stillShared.push_back(f);
    }
    m.partlyLinked = PartlyLinked(std::move(stillShared));
    // Items are runtimes, whatever number measure gave for the folders.
    m.items = std::ssize(unused.runtimes);
    return m;
}

// No refs are named: --unused leaves the choice to flatpak, which is why the result is compared
// with our own list afterwards. The last two options keep it from waiting for an answer.
std::vector<std::string> flatpakUninstallArguments(FlatpakInstallation installation) {
    return {"uninstall", installationOption(installation), "--unused", "-y", "--noninteractive"};
}

// The reason goes into both lists, with an empty path because it belongs to no single folder.
CleanOutcome failedClean(const std::string& reason) { return {0, {reason}, {{"", reason}}}; }

fs::path deployFolder(const fs::path& folder, const FlatpakRef& runtime) {
    // For example runtime/org.gnome.Platform/x86_64/45 below `folder`. The parts must be plain
    // names, as plainRef ensures: joining an absolute one would discard `folder`.
    return folder / "runtime" / runtime.id / runtime.arch / runtime.branch;
}

// A failed listing gives an empty result, the same as when nothing is unused.
std::vector<fs::path> unusedDeployFolders(const FlatpakTool& tool, FlatpakInstallation installation,
                                         const fs::path& folder) {
    std::vector<fs::path> folders;
    for (const FlatpakRef& r : listUnusedFlatpakRuntimes(tool, installation).runtimes)
        folders.push_back(deployFolder(folder, r));
    return folders;
}

CleanOutcome uninstalledRuntimes(const std::vector<FlatpakRef>& runtimes, const fs::path& folder) {
    CleanOutcome outcome;
    for (const FlatpakRef& r : runtimes) {
        const fs::path deployed = deployFolder(folder, r);
        struct stat st;
        // lstat looks at the entry itself, so a link whose target is gone still counts as present.
        // Only ENOENT proves removal; any other error, such as a denied permission, is reported as
        // a failure.
        if (::lstat(deployed.c_str(), &st) != 0 && errno == ENOENT) {
            ++outcome.deleted;
            continue;
        }
        outcome.failed.push_back(r.text());
        outcome.failures.push_back({deployed.string(), "flatpak uninstall left it in place"});
    }
    return outcome;
}

CleanOutcome uninstallUnusedFlatpakRuntimes(const FlatpakTool& tool, const fs::path& folder) {
    // Listed before the uninstall, since afterwards the removed runtimes could no longer be named.
    const FlatpakUnused unused = listUnusedFlatpakRuntimes(tool, FlatpakInstallation::user);
    if (unused.failure) return failedClean(*unused.failure);
    if (unused.runtimes.empty()) return {};
    const std::optional<CommandResult> result =
        runCommandIfStarted(tool.path, flatpakUninstallArguments(FlatpakInstallation::user), tool.removeLimit);
    if (std::optional<std::string> failure = toolFailure("flatpak uninstall", result, tool.removeLimit))
        return failedClean(*failure);
    // Success by exit code is not enough: each runtime listed beforehand is looked up on disk, and
    // only those gone count as deleted.
    return uninstalledRuntimes(unused.runtimes, folder);
}

}  // namespace vastrel::Scanner
