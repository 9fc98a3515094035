// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/figures.h"

#include <algorithm>

#include "model/combined_bytes.h"
#include "state/app_state.h"

namespace vastrel {

// Works out the totals from the measurements AppState holds. The selected, safe, visible and Free
// Up totals each gather a category list and hand it to combinedMeasuredBytes(), which remembers
// results by the list's ids. A remembered total lasts until forgetTotals(), so that must run after
// a scan state changes and before changed() makes bindings read again. Counts and scan flags are
// not remembered.
Figures::Figures(AppState& state) : QObject(&state), state_(state) {}

std::int64_t Figures::combinedMeasuredBytes(const CategoryList& list) const {
    // Bindings read the totals again and again between measurements; joining links is not free.
    std::vector<std::string> key;
    // The order of the ids is part of the key: the same categories listed in another order are
    // computed and stored separately.
    for (const CleanCategory* category : list) key.push_back(category->id);
    if (const auto found = combinedCache_.find(key); found != combinedCache_.end()) return found->second;
    std::vector<FigurePart> parts;
    for (const CleanCategory* category : list) {
        const auto found = state_.states().find(category->id);
        if (found == state_.states().end()) continue;
        // Only done states add a part; the others count as nothing. The part points into the
        // state's own map, so it is good only while that map stays unchanged.
        if (const auto* done = std::get_if<scan_state::Done>(&found->second))
            parts.push_back({done->bytes, &done->partlyLinked});
    }
    return combinedCache_[std::move(key)] = combinedBytes(parts);
}

std::int64_t Figures::selectedBytes() const {
    CategoryList list;
    for (const auto& category : state_.categories())
        if (state_.isSelected(category.id)) list.push_back(&category);
    return combinedMeasuredBytes(list);
}

std::int64_t Figures::safeBytes() const {
    CategoryList list;
    for (const auto& category : state_.categories())
        if (AppState::isSafe(category)) list.push_back(&category);
    return combinedMeasuredBytes(list);
}

std::int64_t Figures::visibleBytes() const { return combinedMeasuredBytes(state_.visibleCategories()); }

std::int64_t Figures::reclaimableBytes() const { return combinedMeasuredBytes(state_.freeUpCategories()); }

std::int64_t Figures::browserBytes() const {
    const CleanCategory* browsers = state_.browsersCategory();
    return browsers ? state_.measuredBytes(*browsers) : 0;
}

QString Figures::browserScanState() const {
    const CleanCategory* browsers = state_.browsersCategory();
    return browsers ? scanStateName(state_.state(browsers->id)) : QStringLiteral("pending");
}

// Failed and in-use states count as well, since only pending and scanning are ruled out. This can
// therefore be true while every total is zero.
bool Figures::hasMeasured() const {
    return std::any_of(state_.states().begin(), state_.states().end(), [](const auto& entry) {
        return !std::holds_alternative<scan_state::Pending>(entry.second) &&
               !std::holds_alternative<scan_state::Scanning>(entry.second);
    });
}

bool Figures::totalKnown() const { return hasMeasured() && !state_.isScanning(); }

int Figures::visibleCount() const { return int(state_.visibleCategories().size()); }

int Figures::visibleSelectedCount() const {
    const CategoryList visible = state_.visibleCategories();
    return int(std::count_if(visible.begin(), visible.end(),
                             [this](const CleanCategory* c) { return state_.isSelected(c->id); }));
}

}  // namespace vastrel
