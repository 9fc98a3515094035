// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/removal_progress.h"

#include "model/combined_bytes.h"

namespace vastrel {

void RemovalProgress::removed(const platform::EntryStat& st) {
    items.fetch_add(1, std::memory_order_relaxed);
    if (st.links <= 1 || st.isDirectory()) {
        bytes.fetch_add(st.allocated(), std::memory_order_relaxed);
        return;
    }
    const std::lock_guard lock(mutex_);
    links_.push_back({st.device, st.inode, st.links, 1, st.allocated()});
}

std::int64_t RemovalProgress::freed() const {
    // A file whose last link was seen as such counted at once; its other links each saw one more than
    // were left, so their notes never add up to the count they saw, and settle to nothing.
    const std::lock_guard lock(mutex_);
    return bytes.load(std::memory_order_relaxed) + settleLinks(links_);
}

}  // namespace vastrel
