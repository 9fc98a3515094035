// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/open_links.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vastrel {

namespace {

constexpr int kInodeBits = 48;
constexpr std::uint64_t kInodeMask = (std::uint64_t(1) << kInodeBits) - 1;
constexpr std::size_t kFirstSize = 1024;

}  // namespace

bool OpenLinks::slotFor(const LinkedFile& file, std::uint64_t& key, std::uint32_t& blocks) {
    if (file.inode > kInodeMask || file.links > std::numeric_limits<std::uint16_t>::max() ||
        file.seen > std::numeric_limits<std::uint16_t>::max() || file.bytes < 0 || file.bytes % 512 != 0 ||
        file.bytes / 512 > std::numeric_limits<std::uint32_t>::max())
        return false;
    auto device = std::find(devices_.begin(), devices_.end(), file.device);
    if (device == devices_.end()) {
        if (devices_.size() + 1 >= (std::uint64_t(1) << (64 - kInodeBits))) return false;
        devices_.push_back(file.device);
        device = devices_.end() - 1;
    }
    key = (std::uint64_t(device - devices_.begin()) + 1) << kInodeBits | file.inode;
    blocks = std::uint32_t(file.bytes / 512);
    return true;
}

std::size_t OpenLinks::home(std::uint64_t key) const {
    return std::size_t((key * 0x9e3779b97f4a7c15ULL) >> 32) & (slots_.size() - 1);
}

std::int64_t OpenLinks::see(const LinkedFile& file) {
    std::uint64_t key = 0;
    std::uint32_t blocks = 0;
    if (!slotFor(file, key, blocks)) {
        aside_.push_back(file);
        return 0;
    }
    if ((used_ + 1) * 5 > slots_.size() * 4) grow();
    std::size_t at = home(key);
    while (slots_[at].key != 0 && slots_[at].key != key) at = (at + 1) & (slots_.size() - 1);
    Slot& slot = slots_[at];
    if (slot.key == 0) {
        if (file.seen >= file.links) return file.bytes;
        slot = {key, blocks, std::uint16_t(file.links), std::uint16_t(file.seen)};
        ++used_;
        return 0;
    }
    // A link made while the walk went on raises the count still to meet.
    slot.links = std::max(slot.links, std::uint16_t(file.links));
    slot.seen = std::uint16_t(std::min<std::uint32_t>(slot.seen + file.seen, std::numeric_limits<std::uint16_t>::max()));
    if (slot.seen < slot.links) return 0;
    const std::int64_t bytes = std::int64_t(slot.blocks) * 512;
    erase(at);
    return bytes;
}

void OpenLinks::grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max(kFirstSize, slots_.size() * 2)));
    for (const Slot& slot : old) {
        if (slot.key == 0) continue;
        std::size_t at = home(slot.key);
        while (slots_[at].key != 0) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
    }
}

// Linear probing's deletion: the slots after a freed one move back where their search would stop short.
void OpenLinks::erase(std::size_t at) {
    const std::size_t mask = slots_.size() - 1;
    slots_[at] = {};
    --used_;
    for (std::size_t next = (at + 1) & mask; slots_[next].key != 0; next = (next + 1) & mask) {
        const std::size_t want = home(slots_[next].key);
        // Moves back when its home is not in the run (at, next].
        if (((next - want) & mask) >= ((next - at) & mask)) {
            slots_[at] = slots_[next];
            slots_[next] = {};
            at = next;
        }
    }
}

LinkedFile OpenLinks::fileIn(const Slot& slot) const {
    return {devices_[(slot.key >> kInodeBits) - 1], slot.key & kInodeMask, slot.links, slot.seen,
            std::int64_t(slot.blocks) * 512};
}

std::int64_t OpenLinks::merge(OpenLinks&& other) {
    if (other.used_ > used_) std::swap(*this, other);
    std::int64_t bytes = 0;
    for (const Slot& slot : other.slots_)
        if (slot.key != 0) bytes += see(other.fileIn(slot));
    aside_.insert(aside_.end(), other.aside_.begin(), other.aside_.end());
    other = OpenLinks();
    return bytes;
}

std::vector<LinkedFile> OpenLinks::take() {
    std::vector<LinkedFile> files = std::move(aside_);
    files.reserve(files.size() + used_);
    for (const Slot& slot : slots_)
        if (slot.key != 0) files.push_back(fileIn(slot));
    *this = OpenLinks();
    return files;
}

}  // namespace vastrel
