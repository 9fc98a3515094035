#include "engine/measure.h"

#include <fcntl.h>

#include <string>

#include "engine/exclusions.h"
#include "engine/paths.h"
#include "engine/tree_walk.h"

namespace vastrel::Scanner {

const std::unordered_set<std::string_view>& protectedNames() {
    static const std::unordered_set<std::string_view> names{
        "com.apple.Music",
        "com.apple.iTunes",
        "com.apple.AMPLibraryAgent",
        "com.apple.AMPArtworkAgent",
        "com.apple.AMPDevicesAgent",
        "com.apple.amp.mediasharingd",
        "com.apple.Photos",
        "com.apple.photolibraryd",
        "com.apple.photoanalysisd",
        "com.apple.mediaanalysisd",
        "com.apple.PhotoBooth",
        "Music",
        "Photos Library.photoslibrary",
    };
    return names;
}

namespace {

class MeasureVisitor final : public TreeVisitor {
public:
    MeasureVisitor(const Exclusions& exclusions, Measurement& total) : exclusions_(exclusions), total_(total) {}

    bool enterDirectory(int, std::string_view parentPath, const std::string& name) override {
        return !skipped(parentPath, name);
    }

    void visitEntry(int parent, std::string_view parentPath, const std::string& name,
                    const struct stat* known) override {
        if (skipped(parentPath, name)) return;
        struct stat st;
        if (known == nullptr) {
            if (!platform::statAt(parent, name.c_str(), st)) return;  // vanished or unreadable
            known = &st;
        }
        total_.items += 1;
        total_.bytes += platform::allocatedSize(*known);
    }

private:
    bool skipped(std::string_view parentPath, const std::string& name) const {
        return protectedNames().contains(name) || exclusions_.contains(parentPath, name);
    }

    const Exclusions& exclusions_;
    Measurement& total_;
};

}  // namespace

Measurement measure(const std::vector<std::filesystem::path>& paths,
                    const std::vector<std::filesystem::path>& excluding) {
    const Exclusions exclusions(excluding);
    Measurement total;
    for (const auto& root : paths) {
        struct stat st;
        if (!platform::statAt(AT_FDCWD, root.c_str(), st)) continue;
        if (!S_ISDIR(st.st_mode)) {
            total.items += 1;
            total.bytes += platform::allocatedSize(st);
            continue;
        }
        platform::FileDescriptor fd = platform::openDirectoryAt(AT_FDCWD, root.c_str());
        if (!fd.valid()) continue;
        MeasureVisitor visitor(exclusions, total);
        walkTree(std::move(fd), standardizedPath(root), visitor);
    }
    return total;
}

Measurement measureCategory(const CleanCategory& category) {
    return std::visit(
        [](const auto& kind) -> Measurement {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ContentsKind>) {
                return measure(kind.paths, kind.excluding);
            } else if constexpr (std::is_same_v<Kind, EntriesKind>) {
                const std::vector<std::filesystem::path> found =
                    kind.find ? kind.find() : std::vector<std::filesystem::path>{};
                return {measure(found, {}).bytes, static_cast<std::int64_t>(found.size())};
            } else {
                return kind.measure ? kind.measure() : Measurement{};
            }
        },
        category.kind);
}

}  // namespace vastrel::Scanner
