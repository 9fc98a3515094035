// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "model/results.h"
#include "platform/path.h"

namespace vastrel::Scanner {

// In a Trash laid out as freedesktop's, the trashed item "T/files/NAME" that the path
// "T/info/NAME.trashinfo" describes; none for any other path.
std::optional<std::string> describedTrashItem(const std::string& path);

// The reason a description stays with the item it describes.
inline constexpr const char* kDescriptionStays = "it describes a trashed item that stays, which can then still be restored";

// Removes `targets` with `remove`, a Trash description among them only after the item it describes
// is gone: while that item stays (kept, failed, or never taken up by the clean), its description
// stays too, reported as kept, so the item can still be restored to where it came from. A
// description whose item was already gone goes. `pathOf` gives an item's path.
template <class Item, class PathOf, class Remove>
CleanOutcome removeTrashInfoLast(const std::vector<Item>& targets, PathOf pathOf, Remove remove) {
    std::vector<Item> first, descriptions;
    for (const Item& t : targets) (describedTrashItem(NormalPath(pathOf(t)).text()) ? descriptions : first).push_back(t);
    CleanOutcome outcome = remove(first);
    if (descriptions.empty()) return outcome;
    std::unordered_set<std::string> stayed;
    for (const CleanFailure& f : outcome.failures) stayed.insert(f.path);
    for (const CleanFailure& k : outcome.kept) stayed.insert(k.path);
    std::vector<Item> after;
    for (const Item& d : descriptions) {
        const std::string path = NormalPath(pathOf(d)).text();
        const std::string item = *describedTrashItem(path);
        std::error_code error;
        // Anything still there, or that cannot be looked at, keeps its description.
        const bool gone = std::filesystem::symlink_status(item, error).type() == std::filesystem::file_type::not_found;
        if (stayed.contains(item) || !gone)
            outcome.kept.push_back({path, kDescriptionStays});
        else
            after.push_back(d);
    }
    CleanOutcome rest = remove(after);
    outcome.deleted += rest.deleted;
    for (std::string& f : rest.failed) outcome.failed.push_back(std::move(f));
    for (CleanFailure& f : rest.failures) outcome.failures.push_back(std::move(f));
    for (CleanFailure& k : rest.kept) outcome.kept.push_back(std::move(k));
    return outcome;
}

CleanOutcome removeTrashInfoLast(const std::vector<std::filesystem::path>& targets,
                                 const std::function<CleanOutcome(const std::vector<std::filesystem::path>&)>& remove);

}  // namespace vastrel::Scanner
