// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "engine/removal_progress.h"

namespace vastrel::cli {

// One line on a terminal, redrawn a few times a second while a clean runs: what it removed so far
// against what was measured, when it was (none: no total). It is drawn once more, with the final counts, when it ends; clearing
// it is left to the caller, who writes next.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, std::string prefix, const RemovalProgress& progress, std::int64_t expected);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The line's text for these counts.
    static std::string text(const std::string& prefix, std::int64_t items, std::int64_t bytes, std::int64_t expected);

private:
    void draw();

    std::ostream& out_;
    std::string prefix_;
    const RemovalProgress& progress_;
    std::int64_t expected_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread ticker_;
};

}  // namespace vastrel::cli
