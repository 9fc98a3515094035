// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tree_walk.h"

#include <fcntl.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/errors.h"
#include "engine/walk.h"

namespace vastrel {

namespace {

using walking::Handover;
using walking::PassedWalk;
using walking::Walk;

// One tree walked by the walkers of a pool: each handed-over folder is a job of its own, walked
// with the visitor of the walker that runs it.
class SharedWalk final : public Handover {
public:
    SharedWalk(WalkPool& pool, const std::vector<TreeVisitor*>& visitors) : pool_(pool), visitors_(visitors) {}

    bool wanted() const override { return pool_.hungry(); }
    bool cancelled() const override { return stopped_.load(std::memory_order_relaxed); }

    std::shared_ptr<PassedWalk> give(platform::FileDescriptor folder, const platform::EntryStat& self,
                                     std::string path) override {
        auto job = std::make_shared<Job>(Job{std::move(folder), self, std::move(path)});
        post([this, job](unsigned walker) {
            Walk walk(*visitors_[walker], std::move(job->path), this);
            return walk.runOpened(std::move(job->folder), job->self);
        });
        return nullptr;
    }

    bool giveFiles(int folder, std::string_view path, std::vector<std::string>& names) override {
        // A descriptor of its own, so that this walk may close the folder meanwhile.
        auto fd = std::make_shared<platform::FileDescriptor>(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!fd->valid()) return false;
        auto job = std::make_shared<Files>(Files{std::string(path), std::move(names)});
        post([fd, job, this](unsigned walker) {
            TreeVisitor& visitor = *visitors_[walker];
            visitor.enterFolder(job->path);
            for (const std::string& name : job->names) visitor.visitEntry(fd->get(), job->path, name, nullptr);
            fd->reset();
            return std::error_code();
        });
        return true;
    }

    // Returns once every part handed over was walked: the first error that cut a part short, or none.
    // What a part threw is thrown here.
    std::error_code wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        if (thrown_) std::rethrow_exception(thrown_);
        return error_;
    }

private:
    struct Job {
        platform::FileDescriptor folder;
        platform::EntryStat self;
        std::string path;
    };
    struct Files {
        std::string path;
        std::vector<std::string> names;
    };

    // Runs `part` on a walker; counted until it ended, however it ended. Its descriptors are all
    // closed before it can be seen to end.
    template <class Part>
    void post(Part part) {
        {
            std::lock_guard lock(mutex_);
            ++pending_;
        }
        try {
            pool_.post([this, part = std::move(part)](unsigned walker) mutable {
                std::error_code error;
                std::exception_ptr thrown;
                try {
                    error = part(walker);
                } catch (...) {
                    thrown = std::current_exception();
                }
                finish(error, thrown);
            });
        } catch (...) {
            finish({}, std::current_exception());
            throw;
        }
    }

    void finish(std::error_code error, std::exception_ptr thrown) {
        std::lock_guard lock(mutex_);
        if ((error || thrown) && !stopped_) stopped_ = true;
        if (error && !error_) error_ = error;
        if (thrown && !thrown_) thrown_ = thrown;
        if (--pending_ == 0) done_.notify_all();
    }

    WalkPool& pool_;
    const std::vector<TreeVisitor*>& visitors_;
    std::mutex mutex_;
    std::condition_variable done_;
    size_t pending_ = 0;
    std::error_code error_;
    std::exception_ptr thrown_;
    std::atomic<bool> stopped_{false};
};

// Stops the walk of a passed subtree once any part of the item failed for want of resources.
class StopOnly final : public Handover {
public:
    explicit StopOnly(const std::atomic<bool>& stopped) : stopped_(stopped) {}
    bool wanted() const override { return false; }
    bool cancelled() const override { return stopped_.load(std::memory_order_relaxed); }
    std::shared_ptr<PassedWalk> give(platform::FileDescriptor, const platform::EntryStat&, std::string) override {
        return nullptr;
    }

private:
    const std::atomic<bool>& stopped_;
};

// A walk by its caller that passes whole subtrees to walkers with nothing to do, each walked there
// on its own (passing nothing further), and leaves each passed folder once its subtree was walked.
class SubtreePasser final : public Handover {
public:
    SubtreePasser(WalkPool& pool, SubtreeVisitors& subtrees) : pool_(pool), subtrees_(subtrees) {}
    ~SubtreePasser() {
        stop();
        waitAll();
    }

    bool wanted() const override { return pool_.hungry(); }
    bool cancelled() const override { return stopped_.load(std::memory_order_relaxed); }
    void stop() { stopped_ = true; }

    std::shared_ptr<PassedWalk> give(platform::FileDescriptor folder, const platform::EntryStat& self,
                                     std::string path) override {
        auto walk = std::make_shared<PassedWalk>();
        walk->visitor = subtrees_.forSubtree(path);
        walk->path = std::move(path);
        auto opened = std::make_shared<platform::FileDescriptor>(std::move(folder));
        {
            std::lock_guard lock(mutex_);
            ++pending_;
        }
        try {
            pool_.post([this, walk, opened, self](unsigned) { walkPart(*walk, std::move(*opened), self); });
        } catch (...) {
            ended(*walk, {}, Listing::incomplete, std::current_exception());
            throw;
        }
        return walk;
    }

    // Returns once `walk` ended; what it threw is thrown here.
    void join(PassedWalk& walk) override {
        {
            std::unique_lock lock(mutex_);
            ended_.wait(lock, [&] { return walk.done; });
            if (walk.thrown) std::rethrow_exception(walk.thrown);
        }
        subtrees_.joined(*walk.visitor, walk.path);
    }

    // Returns once every part ended: the first error that cut one short, or none.
    std::error_code waitAll() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return pending_ == 0; });
        return error_;
    }

private:
    void walkPart(PassedWalk& walk, platform::FileDescriptor folder, const platform::EntryStat& self) {
        std::error_code error;
        Listing listing = Listing::incomplete;
        std::exception_ptr thrown;
        try {
            StopOnly stop(stopped_);
            Walk part(*walk.visitor, walk.path, &stop);
            error = part.runOpened(std::move(folder), self);
            listing = part.rootListing();
        } catch (...) {  // its descriptors are closed before the part can be seen to end
            thrown = std::current_exception();
        }
        ended(walk, error, listing, thrown);
    }

    void ended(PassedWalk& walk, std::error_code error, Listing listing, std::exception_ptr thrown) {
        if (error || thrown) stopped_ = true;
        std::lock_guard lock(mutex_);
        walk.error = error;
        walk.listing = listing;
        walk.thrown = thrown;
        walk.done = true;
        if (!error_) error_ = error;
        --pending_;
        ended_.notify_all();
    }

    WalkPool& pool_;
    SubtreeVisitors& subtrees_;
    std::mutex mutex_;
    std::condition_variable ended_;
    size_t pending_ = 0;
    std::error_code error_;
    std::atomic<bool> stopped_{false};
};

}  // namespace

std::error_code walkTreeShared(platform::FileDescriptor root, std::string rootPath,
                               const std::vector<TreeVisitor*>& visitors, WalkPool& pool) {
    // A walk asked for by a walker runs there: waiting on the pool from inside it could wait forever.
    if (pool.size() == 0 || WalkPool::onWalker()) return walkTree(std::move(root), std::move(rootPath), *visitors[0]);
    if (rootPath == "/") rootPath.clear();
    platform::EntryStat self;
    if (!platform::statEntry(root.get(), "", self)) return walking::onlyResourceError(lastError());
    SharedWalk walk(pool, visitors);
    walk.give(std::move(root), self, std::move(rootPath));
    return walk.wait();
}

std::error_code walkTreePassingSubtrees(platform::FileDescriptor root, std::string rootPath, TreeVisitor& visitor,
                                        SubtreeVisitors& subtrees, WalkPool& pool) {
    // A walker waiting for other walkers could wait forever: there the walk stays on its own.
    if (pool.size() == 0 || WalkPool::onWalker()) return walkTree(std::move(root), std::move(rootPath), visitor);
    if (rootPath == "/") rootPath.clear();
    SubtreePasser passer(pool, subtrees);
    const std::error_code error = Walk(visitor, std::move(rootPath), &passer).run(std::move(root));
    if (error) passer.stop();
    const std::error_code partError = passer.waitAll();
    return error ? error : partError;
}


}  // namespace vastrel
