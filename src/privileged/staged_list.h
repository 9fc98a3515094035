// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vastrel {

// A private folder "vastrel-XXXXXX" (mode 0700) made in `folder`, holding a fresh
// "vastrel-<36 random hexadecimal digits>.list" file with each path followed by one zero byte, mode 0600. A shared
// temporary folder lets others rename or replace what lies directly in it, never what lies inside
// a folder of ours. The file and the folder live exactly as long as this object.
class StagedList {
public:
    StagedList(const std::filesystem::path& folder, const std::vector<std::string>& paths);
    ~StagedList();
    StagedList(const StagedList&) = delete;
    StagedList& operator=(const StagedList&) = delete;

    bool written() const { return written_; }
    const std::filesystem::path& path() const { return path_; }
    // What was written: each path followed by a zero byte.
    const std::string& bytes() const { return bytes_; }

private:
    std::filesystem::path folder_;  // empty when it could not be made
    std::filesystem::path path_;
    std::string bytes_;
    bool written_ = false;
};

}  // namespace vastrel
