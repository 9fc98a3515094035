#pragma once

#include <cstdint>
#include <unordered_map>

#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// What removing the entries of a walk frees, gathered while it walks. A file with one link and a
// folder the clean removes count at once; a file with several links is remembered until every
// entry was seen, since it frees its blocks only when all of its links go.
class FigureTally {
public:
    void addFile(const platform::EntryStat& st);
    void addFolder(const platform::EntryStat& st) { bytes_ += st.allocated(); }
    // A folder counted before that stays after all, since something inside it does.
    void removeFolder(const platform::EntryStat& st) { bytes_ -= st.allocated(); }
    void add(const FigureTally& other);

    std::int64_t items() const { return items_; }
    // Into `m`: the items, the bytes with each file whose links all were seen counted once, and the
    // files whose other links lie elsewhere.
    void settle(Measurement& m) const;

private:
    struct Key {
        std::uint64_t device, inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>()(k.inode * 31 + k.device); }
    };

    std::int64_t bytes_ = 0;
    std::int64_t items_ = 0;
    std::unordered_map<Key, LinkedFile, KeyHash> linked_;
};

}  // namespace vastrel
