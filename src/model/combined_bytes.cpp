#include "model/combined_bytes.h"

#include <algorithm>
#include <tuple>

namespace vastrel {

std::int64_t combinedBytes(const std::vector<FigurePart>& parts) {
    std::int64_t total = 0;
    std::vector<LinkedFile> linked;
    for (const FigurePart& part : parts) {
        total += part.bytes;
        if (part.partlyLinked)
            linked.insert(linked.end(), part.partlyLinked->files().begin(), part.partlyLinked->files().end());
    }
    std::sort(linked.begin(), linked.end(), [](const LinkedFile& a, const LinkedFile& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    for (auto first = linked.begin(); first != linked.end();) {
        auto last = first;
        std::uint64_t seen = 0;
        for (; last != linked.end() && last->device == first->device && last->inode == first->inode; ++last)
            seen += last->seen;
        if (seen >= first->links) total += first->bytes;
        first = last;
    }
    return total;
}

std::int64_t combinedBytes(const std::vector<Measurement>& measurements) {
    std::vector<FigurePart> parts;
    for (const Measurement& m : measurements)
        if (!m.failure) parts.push_back({m.bytes, &m.partlyLinked});
    return combinedBytes(parts);
}

}  // namespace vastrel
