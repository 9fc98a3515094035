// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/holds_what_stays.h"

#include "engine/protected_names.h"
#include "engine/tree_walk.h"

namespace vastrel {

namespace {

// Notes whether anything the walk meets stays when a clean empties the root.
class StayingFolders final : public TreeVisitor {
public:
    explicit StayingFolders(const Exclusions& leave) : leave_(leave) {}

    // Once something is found the answer is settled, so each later folder is refused and only the
    // rest of the current listings can still be reported.
    bool enterDirectory(int, std::string_view parentPath, const std::string& name) override {
        found_ = found_ || staysWhole(parentPath, name);
        return !found_;
    }
    void visitEntry(int, std::string_view parentPath, const std::string& name, const platform::EntryStat*) override {
        found_ = found_ || staysWhole(parentPath, name);
    }
    void otherMount(int, std::string_view, const std::string&) override { found_ = true; }
    // A folder that could not be listed in full may hide anything.
    void leaveDirectory(int parent, std::string_view, const std::string&, Listing listing,
                        const platform::EntryStat* self) override {
        // Doubt counts as found: an incomplete listing, a negative `parent` or a missing `self`
        // each turn the answer to true.
        found_ = found_ || listing == Listing::incomplete || parent < 0 || self == nullptr;
    }

    bool found() const { return found_; }

private:
    bool staysWhole(std::string_view parentPath, const std::string& name) const {
        return Scanner::isProtectedName(name) || leave_.contains(parentPath, name);
    }

    // Held by reference, so the exclusions must outlive the visitor; holdsWhatStays keeps both
    // within one call.
    const Exclusions& leave_;
    bool found_ = false;
};

}  // namespace

bool holdsWhatStays(platform::FileDescriptor root, std::string rootPath, const Exclusions& leave) {
    if (!root.valid()) return false;
    StayingFolders staying(leave);
    const std::error_code error = walkTree(std::move(root), std::move(rootPath), staying);
    // A walk that ends in an error answers true even if the visitor noted nothing, while an
    // invalid root has already answered false without a walk.
    return staying.found() || error;
}

}  // namespace vastrel
