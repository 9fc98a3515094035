// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/trash_info.h"

namespace vastrel::Scanner {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInfoExtension = ".trashinfo";

}  // namespace

std::optional<std::string> describedTrashItem(const std::string& path) {
    const fs::path p(path);
    const std::string file = p.filename().string();
    // The size test turns away a file named just ".trashinfo", which would leave an empty item
    // name.
    if (p.parent_path().filename() != "info" || file.size() <= kInfoExtension.size() || !file.ends_with(kInfoExtension))
        return std::nullopt;
    // Only the last extension goes: "T/info/a.txt.trashinfo" gives "a.txt", and so
    // "T/files/a.txt".
    const std::string name = file.substr(0, file.size() - kInfoExtension.size());
    return (p.parent_path().parent_path() / "files" / name).string();
}

CleanOutcome removeTrashInfoLast(const std::vector<fs::path>& targets,
                                 const std::function<CleanOutcome(const std::vector<fs::path>&)>& remove) {
    // Three arguments select the header's template, so this overload does not call itself.
    return removeTrashInfoLast(targets, [](const fs::path& p) { return p.string(); }, remove);
}

}  // namespace vastrel::Scanner
