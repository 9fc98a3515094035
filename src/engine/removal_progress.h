// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// What a removal has taken so far, read by another thread while it runs. Bytes count what went with
// its last link, by the rule the figure a clean promises is made by: each entry is read just before
// it is unlinked, so a file whose link count is 1 then goes with it, one linked from what stays keeps
// a link and counts nothing, and a folder counts its own blocks.
class RemovalProgress {
public:
    std::atomic<std::int64_t> items{0};
    std::atomic<std::int64_t> bytes{0};  // so far; the links noted below are settled only by freed()

    // `st` was read just before the entry was unlinked.
    void removed(const platform::EntryStat& st);

    // Everything the removal freed: `bytes`, and each file it unlinked every link of without ever
    // seeing a count of 1 (two walkers took two of its links at once), once.
    std::int64_t freed() const;

private:
    mutable std::mutex mutex_;
    // Only files that still had other links when one was unlinked, so memory stays flat.
    std::vector<LinkedFile> links_;
};

}  // namespace vastrel
