#include "engine/figure_tally.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace vastrel {

void FigureTally::addFile(const platform::EntryStat& st) {
    items_ += 1;
    if (st.links <= 1 || st.isDirectory()) {
        bytes_ += st.allocated();
        return;
    }
    LinkedFile& file = linked_[{st.device, st.inode}];
    if (file.seen == 0) file = {st.device, st.inode, st.links, 0, st.allocated()};
    file.links = std::max(file.links, st.links);  // a link made while the walk went on
    file.seen += 1;
}

void FigureTally::add(const FigureTally& other) {
    bytes_ += other.bytes_;
    items_ += other.items_;
    for (const auto& [key, file] : other.linked_) {
        LinkedFile& mine = linked_[key];
        const std::uint32_t seen = mine.seen + file.seen;
        if (mine.seen == 0) mine = file;
        mine.links = std::max(mine.links, file.links);
        mine.seen = seen;
    }
}

void FigureTally::settle(Measurement& m) const {
    m.items += items_;
    m.bytes += bytes_;
    std::vector<LinkedFile> partly(m.partlyLinked.files());
    for (const auto& [key, file] : linked_) {
        if (file.seen >= file.links)
            m.bytes += file.bytes;
        else
            partly.push_back(file);
    }
    std::sort(partly.begin(), partly.end(), [](const LinkedFile& a, const LinkedFile& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    m.partlyLinked = PartlyLinked(std::move(partly));
}

}  // namespace vastrel
