// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/combined_bytes.h"

#include <algorithm>
#include <tuple>

namespace vastrel {

// Sorting by device and inode puts entries of one file side by side, so a single pass can merge
// each run. `links` is taken by value because it is reordered here.
std::int64_t settleLinks(std::vector<LinkedFile> links, std::vector<LinkedFile>* partly) {
    std::sort(links.begin(), links.end(), [](const LinkedFile& a, const LinkedFile& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    std::int64_t bytes = 0;
    for (auto first = links.begin(); first != links.end();) {
        LinkedFile file = *first;
        auto next = first + 1;
        // The run's `seen` counts add up, but its bytes stay those of the first entry, so a file
        // is counted once. Two entries with 1 and 2 links seen of 3 merge to 3 of 3 and add
        // `bytes` a single time.
        for (; next != links.end() && next->device == file.device && next->inode == file.inode; ++next) {
            file.seen += next->seen;
            file.links = std::max(file.links, next->links);  // a link made while the walk went on
        }
        if (file.seen >= file.links)
            bytes += file.bytes;
        else if (partly)
            partly->push_back(file);
        first = next;
    }
    return bytes;
}

std::int64_t combinedBytes(const std::vector<FigurePart>& parts) {
    std::int64_t total = 0;
    std::size_t linkedParts = 0;
    for (const FigurePart& part : parts) {
        total += part.bytes;
        // A null `partlyLinked` counts as a part without such files.
        if (part.partlyLinked && !part.partlyLinked->files().empty()) ++linkedParts;
    }
    // A part's own partly linked files never complete alone: only two parts or more can join links.
    if (linkedParts < 2) return total;
    std::vector<LinkedFile> linked;
    for (const FigurePart& part : parts)
        if (part.partlyLinked)
            linked.insert(linked.end(), part.partlyLinked->files().begin(), part.partlyLinked->files().end());
    return total + settleLinks(std::move(linked));
}

std::int64_t combinedBytes(const std::vector<Measurement>& measurements) {
    std::vector<FigurePart> parts;
    // The parts point into `measurements`, which outlives the call below, so no file list is
    // copied.
    for (const Measurement& m : measurements)
        if (!m.failure) parts.push_back({m.bytes, &m.partlyLinked});
    return combinedBytes(parts);
}

}  // namespace vastrel
