// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/figure_tally.h"

#include "model/combined_bytes.h"

namespace vastrel {

// Sums the bytes and items of walked entries, holding files with several links in open_; add()
// joins tallies and settle() writes the result out.
void FigureTally::addFile(const platform::EntryStat& st) {
    items_ += 1;
    // A folder's link count may reflect its subfolders, not hard links.
    if (st.links <= 1 || st.isDirectory())
        bytes_ += st.allocated();
    else
        bytes_ += open_.see({st.device, st.inode, st.links, 1, st.allocated()});
}

void FigureTally::add(FigureTally&& other) {
    bytes_ += other.bytes_;
    items_ += other.items_;
    bytes_ += open_.merge(std::move(other.open_));
}

void FigureTally::settle(Measurement& m) {
    m.items += items_;
    m.bytes += bytes_;
    std::vector<LinkedFile> all = open_.take();
    // Files left partly linked in `m` join in, as their other links may be among these.
    all.insert(all.end(), m.partlyLinked.files().begin(), m.partlyLinked.files().end());
    std::vector<LinkedFile> partly;
    m.bytes += settleLinks(std::move(all), &partly);
    m.partlyLinked = PartlyLinked(std::move(partly));
}

}  // namespace vastrel
