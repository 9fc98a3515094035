// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <algorithm>
#include <chrono>

#include "cli/commands.h"
#include "model/format_bytes.h"

namespace vastrel::cli {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(200);

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::string prefix, const RemovalProgress& progress,
                           std::int64_t expected)
    : out_(out), prefix_(std::move(prefix)), progress_(progress), expected_(expected) {
    // Started in the body, when the mutex, the condition variable and the flag the thread uses are
    // already constructed.
    ticker_ = std::thread([this] {
        // The first draw comes after one full interval, so a removal that ends sooner is drawn
        // only by the destructor.
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kRedraw, [this] { return done_; })) draw();
    });
}

ProgressLine::~ProgressLine() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the ticker cannot miss the wake-up between testing the flag and
        // going to sleep.
        done_ = true;
    }
    wake_.notify_all();
    // Joined before the last draw, so two threads do not write the line at once.
    ticker_.join();
    draw();
}

std::string ProgressLine::text(const std::string& prefix, std::int64_t items, std::int64_t bytes,
                               std::int64_t expected) {
    const std::string line = "\r\033[K" + prefix + " " + itemCount(items) + " removed, ";
    if (expected <= 0) return line + formatBytes(bytes);
    // What went can pass the figure (a file that grew since it was measured); the line never says more.
    return line + formatBytes(std::min(bytes, expected)) + " of " + formatBytes(expected);
}

void ProgressLine::draw() {
    // The counters are read separately, so items and bytes may be a moment apart, which a display
    // can bear.
    out_ << text(prefix_, progress_.items.load(std::memory_order_relaxed),
                 progress_.bytes.load(std::memory_order_relaxed), expected_)
         << std::flush;
}

}  // namespace vastrel::cli
