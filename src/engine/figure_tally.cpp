#include "engine/figure_tally.h"

#include <algorithm>
#include <iterator>
#include <tuple>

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
    std::sort(all.begin(), all.end(), [](const LinkedFile& a, const LinkedFile& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    // Each file's entries become one: its links met added up, its link count the largest seen (a
    // link made while the walk went on).
    std::vector<LinkedFile> partly;
    for (auto first = all.begin(); first != all.end();) {
        LinkedFile file = *first;
        auto next = first + 1;
        for (; next != all.end() && next->device == file.device && next->inode == file.inode; ++next) {
            file.seen += next->seen;
            file.links = std::max(file.links, next->links);
        }
        if (file.seen >= file.links)
            m.bytes += file.bytes;
        else
            partly.push_back(file);
        first = next;
    }
    m.partlyLinked = PartlyLinked(std::move(partly));
}

}  // namespace vastrel
