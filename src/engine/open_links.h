// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "model/results.h"

namespace vastrel {

// The files with several hard links a walk has met some but not yet all links of. A file leaves as
// soon as its last link is met, so the table holds only the files whose links are still spread out;
// each takes a 16-byte slot of an open-addressed table (a file whose numbers do not fit one is kept
// aside whole), which keeps a walk of a million files among many links within a few megabytes.
class OpenLinks {
public:
    // Notes that `file.seen` more of the file's links were met; the bytes it frees when that was
    // its last link, else 0.
    std::int64_t see(const LinkedFile& file);
    // Takes in what `other` holds; the bytes of the files whose links are now all met.
    std::int64_t merge(OpenLinks&& other);
    // The files still open, one entry each, leaving the table empty.
    std::vector<LinkedFile> take();

private:
    struct Slot {
        std::uint64_t key = 0;  // the device's place in devices_ + 1, above the inode's 48 bits; 0: free
        std::uint32_t blocks = 0;
        std::uint16_t links = 0;
        std::uint16_t seen = 0;
    };
    static_assert(sizeof(Slot) == 16);

    bool slotFor(const LinkedFile& file, std::uint64_t& key, std::uint32_t& blocks);
    std::size_t home(std::uint64_t key) const;
    void grow();
    void erase(std::size_t at);
    LinkedFile fileIn(const Slot& slot) const;

    std::vector<Slot> slots_;  // empty, or a power of two in size
    std::size_t used_ = 0;
    std::vector<std::uint64_t> devices_;
    std::vector<LinkedFile> aside_;  // files whose numbers do not fit a slot, one entry per meeting
};

}  // namespace vastrel
