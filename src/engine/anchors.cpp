// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/anchors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/errors.h"
#include "engine/root_paths.h"
#include "platform/path.h"

namespace vastrel {

namespace fs = std::filesystem;

using platform::OpenFlags;

namespace {

// The first symbolic link met on the way from the open folder `anchor` at `anchorPath` down
// `relative`, with what it points to; none when there is none.
std::optional<LinkedLocation> linkOnTheWay(int anchor, const std::string& anchorPath, const std::string& relative) {
    platform::OpenedFolder at = platform::openFolder(anchor, "", OpenFlags::none);
    std::string walked;
    for (const fs::path& part : fs::path(relative)) {
        const std::string name = part.string();
        if (!at.valid() || name.empty() || name == ".") continue;
        walked = walked.empty() ? name : walked + "/" + name;
        struct stat st;
        if (!platform::statAt(at.fd.get(), name.c_str(), st)) return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t n = ::readlinkat(at.fd.get(), name.c_str(), target.data(), target.size());
            target.resize(n > 0 ? size_t(n) : 0);
            return LinkedLocation{joinedPath(anchorPath, walked), target};
        }
        at = platform::openFolder(at.fd.get(), name, OpenFlags::noLink);
    }
    return std::nullopt;
}

}  // namespace

const platform::OpenedFolder& Anchors::anchor(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    auto it = open_.find(path);
    // An anchor is taken as given, a link too (a home moved elsewhere and linked back).
    if (it == open_.end())
        it = open_.emplace(path, platform::openFolder(AT_FDCWD, path, OpenFlags::waitWhenBusy)).first;
    return it->second;
}

Reached Anchors::open(const fs::path& path, const fs::path& base) const {
    const RootPaths anchors(base.empty() ? std::vector<fs::path>{"/"} : std::vector<fs::path>{"/", base});
    Reached reached;
    const std::optional<Placement> placed = anchors.place(path, RootItself::included);
    if (!placed || !fs::path(path).is_absolute()) {
        reached.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return reached;
    }
    // "/" needs no descriptor held: the kernel resolves from the process's root, refusing links.
    const bool fromRoot = anchors[placed->root] == "/";
    const platform::OpenedFolder* at = fromRoot ? nullptr : &anchor(anchors[placed->root]);
    if (at != nullptr && !at->valid()) {
        reached.error = at->error;
        return reached;
    }
    // Waiting, like every walk's open, when walks at the same time hold every descriptor.
    platform::OpenedFolder opened =
        fromRoot ? platform::openFolder(AT_FDCWD, NormalPath(path).text(), OpenFlags::noLink | OpenFlags::waitWhenBusy)
                 : platform::openFolder(at->fd.get(), placed->relative,
                                        OpenFlags::beneath | OpenFlags::noLink | OpenFlags::waitWhenBusy);
    reached.fd = std::move(opened.fd);
    reached.error = opened.error;
    if (reached.fd.valid() && platform::statEntry(reached.fd.get(), "", reached.self)) return reached;
    if (reached.fd.valid()) {
        const std::error_code error = lastError();
        reached.error = error ? error : errnoError(EIO);
    }
    reached.fd.reset();
    if (platform::isResourceError(reached.error)) return reached;
    // Said only of a location that is there behind the link: one that is nowhere is not worth a word.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return reached;
    const platform::OpenedFolder root =
        fromRoot ? platform::openFolder(AT_FDCWD, "/", OpenFlags::none) : platform::OpenedFolder{};
    reached.link = linkOnTheWay(fromRoot ? root.fd.get() : at->fd.get(), anchors[placed->root], placed->relative);
    return reached;
}

std::shared_ptr<const Scanner::InUseCheck> Anchors::inUse() const {
    std::call_once(inUseRead_, [this] { inUse_ = std::make_shared<const Scanner::InUseCheck>(); });
    return inUse_;
}

}  // namespace vastrel
