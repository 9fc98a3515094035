#include "engine/anchors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/root_paths.h"
#include "engine/tree_walk.h"
#include "platform/path.h"

namespace vastrel {

namespace fs = std::filesystem;

int Anchors::anchor(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    auto it = open_.find(path);
    if (it == open_.end()) it = open_.emplace(path, openFolderWaiting(AT_FDCWD, path.c_str(), true)).first;
    return it->second.get();
}

Reached Anchors::open(const fs::path& path, const fs::path& base) const {
    const RootPaths anchors(base.empty() ? std::vector<fs::path>{"/"} : std::vector<fs::path>{"/", base});
    Reached reached;
    const std::optional<Placement> placed = anchors.place(path, true);
    if (!placed || !fs::path(path).is_absolute()) {
        reached.error = ENOENT;
        return reached;
    }
    // "/" needs no descriptor held: the kernel resolves from the process's root, refusing links.
    const bool fromRoot = anchors[placed->root] == "/";
    const int at = fromRoot ? AT_FDCWD : anchor(anchors[placed->root]);
    if (!fromRoot && at < 0) {
        reached.error = errno != 0 ? errno : ENOENT;
        return reached;
    }
    // Waiting, like every walk's open, when walks at the same time hold every descriptor.
    reached.fd = openWaiting([&] {
        return fromRoot ? platform::openFromRoot(NormalPath(path).text()) : platform::openBeneath(at, placed->relative);
    });
    if (reached.fd.valid() && platform::statEntry(reached.fd.get(), "", reached.self)) return reached;
    reached.error = errno != 0 ? errno : EIO;
    reached.fd.reset();
    if (platform::isResourceError(reached.error)) return reached;
    // Said only of a location that is there behind the link: one that is nowhere is not worth a word.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return reached;
    const platform::FileDescriptor root(fromRoot ? ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    reached.link = linkOnTheWay(fromRoot ? root.get() : at, anchors[placed->root], placed->relative);
    return reached;
}

std::optional<LinkedLocation> linkOnTheWay(int anchor, const std::string& anchorPath, const std::string& relative) {
    platform::FileDescriptor at(::fcntl(anchor, F_DUPFD_CLOEXEC, 0));
    std::string walked;
    for (const fs::path& part : fs::path(relative)) {
        const std::string name = part.string();
        if (!at.valid() || name.empty() || name == ".") continue;
        walked = walked.empty() ? name : walked + "/" + name;
        struct stat st;
        if (!platform::statAt(at.get(), name.c_str(), st)) return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t n = ::readlinkat(at.get(), name.c_str(), target.data(), target.size());
            target.resize(n > 0 ? size_t(n) : 0);
            return LinkedLocation{joinedPath(anchorPath, walked), target};
        }
        at = platform::openDirectoryAt(at.get(), name.c_str());
    }
    return std::nullopt;
}

}  // namespace vastrel
