// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/open_links.h"
#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// What removing the entries of a walk frees, gathered while it walks. A file with one link and a
// folder the clean removes count at once; a file with several counts once its last link is met, and
// one whose links were not all met by the end counts only with the other parts that hold them.
class FigureTally {
public:
    void addFile(const platform::EntryStat& st);
    void addFolder(const platform::EntryStat& st) { bytes_ += st.allocated(); }
    // A folder counted before that stays after all, since something inside it does.
    void removeFolder(const platform::EntryStat& st) { bytes_ -= st.allocated(); }
    void add(FigureTally&& other);

    std::int64_t items() const { return items_; }
    // Into `m`: the items, the bytes with each file whose links all were seen counted once, and the
    // files whose other links lie elsewhere.
    void settle(Measurement& m);

private:
    std::int64_t bytes_ = 0;
    std::int64_t items_ = 0;
    OpenLinks open_;
};

}  // namespace vastrel
