#include "engine/trash_info.h"

#include <unordered_set>

#include "engine/paths.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInfoExtension = ".trashinfo";

void append(CleanOutcome& into, CleanOutcome&& more) {
    into.deleted += more.deleted;
    for (std::string& f : more.failed) into.failed.push_back(std::move(f));
    for (CleanFailure& f : more.failures) into.failures.push_back(std::move(f));
    for (CleanFailure& k : more.kept) into.kept.push_back(std::move(k));
}

}  // namespace

std::optional<std::string> describedTrashItem(const std::string& path) {
    const fs::path p(path);
    const std::string file = p.filename().string();
    if (p.parent_path().filename() != "info" || file.size() <= kInfoExtension.size() || !file.ends_with(kInfoExtension))
        return std::nullopt;
    const std::string name = file.substr(0, file.size() - kInfoExtension.size());
    return (p.parent_path().parent_path() / "files" / name).string();
}

CleanOutcome removeTrashInfoLast(const std::vector<fs::path>& targets,
                                 const std::function<CleanOutcome(const std::vector<fs::path>&)>& remove) {
    std::unordered_set<std::string> listed;
    for (const fs::path& t : targets) listed.insert(standardizedPath(t));
    std::vector<fs::path> first, descriptions;
    for (const fs::path& t : targets) {
        const auto item = describedTrashItem(standardizedPath(t));
        (item && listed.contains(*item) ? descriptions : first).push_back(t);
    }
    CleanOutcome outcome = remove(first);
    if (descriptions.empty()) return outcome;
    std::unordered_set<std::string> stayed;
    for (const CleanFailure& f : outcome.failures) stayed.insert(f.path);
    for (const CleanFailure& k : outcome.kept) stayed.insert(k.path);
    std::vector<fs::path> after;
    for (const fs::path& d : descriptions) {
        if (stayed.contains(*describedTrashItem(standardizedPath(d))))
            outcome.kept.push_back({standardizedPath(d), "it describes a trashed item that stays, which can then still be restored"});
        else
            after.push_back(d);
    }
    append(outcome, remove(after));
    return outcome;
}

}  // namespace vastrel::Scanner
