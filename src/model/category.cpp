// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/category.h"

#include "platform/file_facts.h"

namespace vastrel {

namespace {
// Indexed by the enumerator's value, so the order must follow CategoryGroup: system is 2 and gives
// "System". A new group needs its text here, or the lookup reads past the end.
constexpr std::array<std::string_view, 4> kGroupRaw{"Xcode", "Developer Tools", "System", "Deep Clean"};
// In the order of AppMode. Changing a text makes an already stored preference unreadable.
constexpr std::array<std::string_view, 2> kModeRaw{"Normal", "Advanced"};
}  // namespace

std::string_view rawValue(CategoryGroup group) { return kGroupRaw[static_cast<size_t>(group)]; }

std::optional<CategoryGroup> categoryGroupFromRaw(std::string_view raw) {
    // The match is exact, including case: "System" is found, "system" gives nothing.
    for (CategoryGroup g : allCategoryGroups)
        if (rawValue(g) == raw) return g;
    return std::nullopt;
}

std::string_view rawValue(AppMode mode) { return kModeRaw[static_cast<size_t>(mode)]; }

std::optional<AppMode> appModeFromRaw(std::string_view raw) {
    for (AppMode m : allAppModes)
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

std::vector<fs::path> CleanCategory::revealURLs() const {
    // The lambda's declared return type hands back a reference into `kind`, so the list is not
    // copied.
    const std::vector<fs::path>& listed = std::visit(
        [](const auto& k) -> const std::vector<fs::path>& {
            // Decided at compile time, because ContentsKind has no `reveal` and the other kinds
            // have no `paths`.
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, ContentsKind>)
                return k.paths;
            else
                return k.reveal;
        },
        kind);
    std::vector<fs::path> existing;
    for (const fs::path& p : listed)
        if (platform::pathExists(p)) existing.push_back(p);
    return existing;
}

CleanCategory makeCategory(std::string_view id, CategoryGroup group, std::string_view name, std::string_view symbol,
                           unsigned flags, std::string_view detail, CleanKind kind) {
    using namespace record_flags;
    // Fields not named here, such as `present` and `locks`, keep their defaults; a caller that
    // needs them sets them afterwards.
    return CleanCategory{
        .id = std::string(id),
        .group = group,
        .name = std::string(name),
        .detail = std::string(detail),
        .symbol = std::string(symbol),
        .kind = std::move(kind),
        .defaultOn = (flags & D) != 0,
        .caution = (flags & C) != 0,
        .advancedOnly = (flags & A) != 0,
        .needsAdmin = (flags & P) != 0,
    };
}

}  // namespace vastrel
