#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vastrel {

// A fresh "vastrel-<UUID>.list" file in `folder` holding each path followed by one zero byte,
// written atomically with mode 0600. It lives exactly as long as this object.
class StagedList {
public:
    StagedList(const std::filesystem::path& folder, const std::vector<std::string>& paths);
    ~StagedList();
    StagedList(const StagedList&) = delete;
    StagedList& operator=(const StagedList&) = delete;

    bool written() const { return written_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool written_ = false;
};

}  // namespace vastrel
