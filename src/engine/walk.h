// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The walk itself, shared by the walk of one thread and the walks shared between walkers.

#include <sys/resource.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/tree_walk.h"
#include "platform/directory.h"
#include "platform/mount_table.h"
#include "platform/open_folder.h"

namespace vastrel::walking {

// A subtree another walker walks while this walk goes on; the folder holding it is left only after that.
struct PassedWalk {
    std::unique_ptr<TreeVisitor> visitor;
    std::string path;
    bool done = false;  // guarded by the passer's mutex
    std::error_code error;
    Listing listing = Listing::incomplete;
    std::exception_ptr thrown;
};

struct Passed {
    std::string name;
    platform::EntryStat self;
    std::shared_ptr<PassedWalk> walk;
};

struct Frame {
    platform::FileDescriptor fd;
    platform::EntryStat self;
    std::vector<std::string> subfolders;
    std::vector<ino_t> listedInodes;  // beside subfolders: what the listing said each one was
    std::vector<Passed> passed;
    size_t next = 0;
    size_t pathLength = 0;
    Listing listing = Listing::complete;
};

// Where a walk shared between walkers hands unwalked folders to walkers with nothing to do.
class Handover {
public:
    virtual bool wanted() const = 0;
    virtual bool cancelled() const = 0;
    // Null when the walk need not hear how the folder's own walk ended.
    virtual std::shared_ptr<PassedWalk> give(platform::FileDescriptor folder, const platform::EntryStat& self,
                                             std::string path) = 0;
    // Returns once the walk given as `walk` ended.
    virtual void join(PassedWalk& walk) { (void)walk; }
    // Hands the files `names` of the open folder `folder` at `path` to another walker; false when
    // this walk must visit them itself.
    virtual bool giveFiles(int folder, std::string_view path, std::vector<std::string>& names) {
        (void)folder, (void)path, (void)names;
        return false;
    }

protected:
    ~Handover() = default;
};

// `error` when it means no descriptors or memory were left, which cuts a walk short; else none, since
// a walk goes on past what it could not read.
inline std::error_code onlyResourceError(const std::error_code& error) {
    return platform::isResourceError(error) ? error : std::error_code();
}

class Walk {
public:
    Walk(TreeVisitor& visitor, std::string path, Handover* handover = nullptr)
        : visitor_(visitor), path_(std::move(path)), handover_(handover) {}

    std::error_code run(platform::FileDescriptor root);
    // Walks a folder already opened and checked by another walker of the same tree.
    std::error_code runOpened(platform::FileDescriptor folder, const platform::EntryStat& self);
    // Whether the folder the walk began with was listed in full.
    Listing rootListing() const { return rootListing_; }

private:
    void list(Frame& frame);
    bool handOverFiles(Frame& frame, const std::vector<platform::ListedEntry>& entries);
    template <class Entries>
    void visitListed(Frame& frame, const Entries& entries);
    bool descend(Frame& frame);
    bool admit(int parent, std::string_view parentPath, const std::string& name, ino_t listed,
               const platform::FileDescriptor& child, platform::EntryStat& st);
    void handOver();
    void ascend(size_t top);
    void leavePassed(Frame& frame);
    platform::FileDescriptor openChild(int parent, const char* name);
    bool reopen(Frame& frame, int child);
    bool closeOldest();
    bool listingInodesAgree(int parent, const char* name, ino_t listed);

    TreeVisitor& visitor_;
    std::string path_;
    Handover* handover_;
    std::vector<Frame> stack_;
    size_t firstOpen_ = 0;
    rlim_t usable_ = RLIM_INFINITY;
    platform::MountCheck mounts_;
    std::optional<bool> inodesAgree_;
    std::string name_;  // the entry being visited, kept to spare an allocation per long name
    std::error_code error_;
    Listing rootListing_ = Listing::incomplete;
};

}  // namespace vastrel::walking
