// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/directory.h"

namespace vastrel {

// What a removal has taken so far, read by another thread while it runs. Bytes count only what
// went with its last link, as the figure a clean is measured by does.
struct RemovalProgress {
    std::atomic<std::int64_t> items{0};
    std::atomic<std::int64_t> bytes{0};

    void removed(const platform::EntryStat& st) {
        items.fetch_add(1, std::memory_order_relaxed);
        if (st.links <= 1 || st.isDirectory()) bytes.fetch_add(st.allocated(), std::memory_order_relaxed);
    }
};

}  // namespace vastrel
