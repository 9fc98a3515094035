#include "engine/delete.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/exclusions.h"
#include "engine/measure.h"
#include "engine/paths.h"
#include "engine/remove_tree.h"
#include "platform/directory.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

void appendTargets(const fs::path& folder, const Exclusions& excluded, std::vector<fs::path>& targets) {
    // The folder itself must not be a link: its entries would lie somewhere else entirely.
    platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, folder.c_str());
    if (!fd.valid()) return;
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::readDirectory(fd.get(), entries)) return;
    const std::string base = standardizedPath(folder);
    for (const platform::DirectoryEntry& e : entries) {
        std::string p = base == "/" ? "/" + e.name : base + "/" + e.name;
        if (excluded.contains(p) || protectedNames().contains(e.name)) continue;
        if (excluded.holdsOneBelow(p))
            appendTargets(p, excluded, targets);
        else
            targets.emplace_back(std::move(p));
    }
}

}  // namespace

std::vector<fs::path> contentsTargets(const std::vector<fs::path>& paths, const std::vector<fs::path>& excluding) {
    const Exclusions excluded(excluding);
    std::vector<fs::path> targets;
    for (const fs::path& folder : paths) appendTargets(folder, excluded, targets);
    return targets;
}

void removeItem(const fs::path& url) {
    const fs::path path(standardizedPath(url));
    const std::string name = path.filename().string();
    auto fail = [&](int error) {
        throw fs::filesystem_error("cannot remove", url, std::error_code(error, std::generic_category()));
    };
    if (name.empty() || name == "." || name == "..") fail(EINVAL);
    const fs::path holder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The holder is opened without following a link in its last component, so a folder swapped
    // for a link after the item was found cannot send the removal elsewhere.
    platform::FileDescriptor parent = platform::openDirectoryAt(AT_FDCWD, holder.c_str());
    if (!parent.valid()) fail(errno);
    if (const int error = removeEntryAt(parent.get(), holder.native(), name)) fail(error);
}

CleanOutcome deleteAll(const std::vector<fs::path>& urls) {
    CleanOutcome outcome;
    for (const fs::path& url : urls) {
        try {
            removeItem(url);
            outcome.deleted += 1;
        } catch (const fs::filesystem_error&) {
            outcome.failed.push_back(fs::path(standardizedPath(url)).filename().string());
        }
    }
    return outcome;
}

std::optional<std::vector<fs::path>> cleanTargets(const CleanKind& kind) {
    if (const auto* contents = std::get_if<ContentsKind>(&kind))
        return contentsTargets(contents->paths, contents->excluding);
    if (const auto* entries = std::get_if<EntriesKind>(&kind))
        return entries->find ? entries->find() : std::vector<fs::path>{};
    return std::nullopt;
}

CleanOutcome cleanKind(const CleanKind& kind) {
    if (std::optional<std::vector<fs::path>> targets = cleanTargets(kind)) return deleteAll(*targets);
    const auto& custom = std::get<CustomKind>(kind);
    return custom.clean ? custom.clean() : CleanOutcome{};
}

}  // namespace vastrel::Scanner
