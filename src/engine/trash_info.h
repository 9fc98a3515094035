#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/results.h"

namespace vastrel::Scanner {

// In a Trash laid out as freedesktop's, the trashed item "T/files/NAME" that the path
// "T/info/NAME.trashinfo" describes; none for any other path.
std::optional<std::string> describedTrashItem(const std::string& path);

// Removes `targets` with `remove`, a Trash description among them only after the item it describes
// went whole: while that item stays (kept or failed), its description stays too, reported as kept,
// so the item can still be restored to where it came from.
CleanOutcome removeTrashInfoLast(const std::vector<std::filesystem::path>& targets,
                                 const std::function<CleanOutcome(const std::vector<std::filesystem::path>&)>& remove);

}  // namespace vastrel::Scanner
