// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/figure_tally.h"

#include <iterator>

#include "model/combined_bytes.h"

namespace vastrel {

void FigureTally::addFile(const platform::EntryStat& st) {
    items_ += 1;
    if (st.links <= 1 || st.isDirectory())
        bytes_ += st.allocated();
    else
        links_.push_back({st.device, st.inode, st.links, 1, st.allocated()});
}

void FigureTally::add(FigureTally&& other) {
    bytes_ += other.bytes_;
    items_ += other.items_;
    if (links_.empty())
        links_ = std::move(other.links_);
    else
        links_.insert(links_.end(), std::make_move_iterator(other.links_.begin()),
                      std::make_move_iterator(other.links_.end()));
    other.links_.clear();
}

void FigureTally::settle(Measurement& m) {
    m.items += items_;
    m.bytes += bytes_;
    std::vector<LinkedFile> all = std::move(links_);
    links_.clear();
    all.insert(all.end(), m.partlyLinked.files().begin(), m.partlyLinked.files().end());
    std::vector<LinkedFile> partly;
    m.bytes += settleLinks(std::move(all), &partly);
    m.partlyLinked = PartlyLinked(std::move(partly));
}

}  // namespace vastrel
