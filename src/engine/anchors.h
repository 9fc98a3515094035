#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "model/results.h"
#include "platform/directory.h"

namespace vastrel {

// What reaching a folder from its anchor came to.
struct Reached {
    platform::FileDescriptor fd;  // invalid when it could not be reached
    platform::EntryStat self;
    int error = 0;                       // errno when it could not be
    std::optional<LinkedLocation> link;  // the link on the way, when the folder exists behind it
};

// The folders every location is reached from: "/" and the home folders the categories name. Each
// is opened once per scan, preview or clean and shared by all its categories (a scan measures
// them at once, so this is safe to share between threads). A home is taken as given, so a home
// moved elsewhere and linked back works; below an anchor no symbolic link is ever passed.
class Anchors {
public:
    Anchors() = default;
    Anchors(const Anchors&) = delete;
    Anchors& operator=(const Anchors&) = delete;

    // The folder `path` reached from `base` when it lies at or below it, else from "/", one
    // component at a time without passing a link.
    Reached open(const std::filesystem::path& path, const std::filesystem::path& base = {}) const;

private:
    int anchor(const std::string& path) const;  // opened on first use; -1 when it cannot be

    mutable std::mutex mutex_;
    mutable std::map<std::string, platform::FileDescriptor, std::less<>> open_;
};

// The first symbolic link met on the way from the open folder `anchor` at `anchorPath` down
// `relative`, with what it points to; none when there is none.
std::optional<LinkedLocation> linkOnTheWay(int anchor, const std::string& anchorPath, const std::string& relative);

}  // namespace vastrel
