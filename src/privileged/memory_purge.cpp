// SPDX-License-Identifier: GPL-3.0-or-later
#include "privileged/memory_purge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/text.h"
#include "platform/environment.h"
#include "privileged/admin_runner.h"
#include "privileged/readers.h"

namespace vastrel {

namespace {

// Frees memory in one of two ways and reports how it went. Outside a sandbox purgeMemory runs the
// cache drop through pkexec and turns its result into none or a reason to show. Inside one it
// calls the pressure function, which fills memory with written blocks, releases them and counts as
// success whatever it managed to take. The memory and clock readings, the wait, the pkexec path
// and the fallback come in as parameters, so the same logic runs without the real system.
constexpr double kTargetShare = 0.7;
constexpr double kReserveShare = 0.06;
constexpr auto kTimeLimit = std::chrono::duration<double>(8.0);
constexpr unsigned char kFillByte = 90;
constexpr std::chrono::microseconds kPauseAfterRelease{600'000};

struct FreeBlock {
    // Blocks come from malloc, so they have to go back through free; a plain unique_ptr to void
    // has no usable deleter.
    void operator()(void* block) const { std::free(block); }
};

}  // namespace

MemoryGain memoryGain(std::int64_t usedBefore, const MemoryInfo& after) {
    // With 9 GB used before and 6 of 16 GB used after, 3 GB were released and 10 GB are available.
    // If other processes grew meanwhile, the difference is negative and released reads 0.
    return {std::max<std::int64_t>(0, usedBefore - after.used), std::max<std::int64_t>(0, after.total - after.used)};
}

std::optional<std::string> readPurgeResult(const Scanner::CommandResult& result, Prompt prompt) {
    // The status decides first, so a zero status is a success whatever `prompt` says.
    if (result.status == 0) return std::nullopt;
    if (prompt == Prompt::dismissed) return "Cancelled.";
    // Empty error output still gives a present, empty string: test for none, not for empty text.
    return std::string(trimmed(result.errorOutput));
}

std::vector<std::string> osascriptPurgeArguments() {
    return {"-e", "do shell script \"/usr/sbin/purge\" with administrator privileges"};
}

std::optional<std::string> purgeMemory(Sandbox sandbox, const std::string& pkexec,
                                       const std::function<void()>& pressure) {
    if (sandbox == Sandbox::inside) {
        pressure();
        return std::nullopt;
    }
    const AdminResult result = readPkexecResult(Scanner::runCommandIfStarted(pkexec, pkexecArguments(kPurgeCommand)));
    if (!result.failed) return std::nullopt;
    if (!result.text) return "Cancelled.";
    // The words first; what pkexec printed follows on its own line, as the detail.
    return *result.text + (result.detail.empty() ? "" : "\n" + result.detail);
}

std::optional<std::string> purgeMemory() {
    return purgeMemory(platform::isSandboxed() ? Sandbox::inside : Sandbox::outside, kPkexec,
                       [] { applyMemoryPressure(); });
}

int applyMemoryPressure(const PressureHooks& hooks) {
    const std::int64_t total = hooks.readMemory().total;
    const auto target = static_cast<std::int64_t>(kTargetShare * double(total));
    const auto reserve = static_cast<std::int64_t>(kReserveShare * double(total));
    const auto deadline = hooks.now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(kTimeLimit);
    std::vector<std::unique_ptr<void, FreeBlock>> blocks;
    std::int64_t allocated = 0;
    // A total of 0 gives a target of 0, and no block is taken.
    while (target > 0 && hooks.now() < deadline) {
        const MemoryInfo memory = hooks.readMemory();
        if (memory.total - memory.used < reserve) break;
        void* block = std::malloc(hooks.blockSize);
        if (block == nullptr) break;
        // Writing every byte is what makes the pages real.
        std::memset(block, kFillByte, hooks.blockSize);
        blocks.emplace_back(block);
        allocated += std::int64_t(hooks.blockSize);
        // Checked after adding, so the last block may overshoot: of 16 GiB the target is 11.2 GiB,
        // reached by the 45th block of 256 MiB at 11.25 GiB.
        if (allocated >= target) break;
    }
    // Counted before clear() empties the vector.
    const int taken = int(blocks.size());
    blocks.clear();  // released in allocation order
    hooks.sleep(kPauseAfterRelease);
    return taken;
}

void applyMemoryPressure() {
    applyMemoryPressure(PressureHooks{
        .readMemory = [] { return memoryInfo(); },
        .now = [] { return std::chrono::steady_clock::now(); },
        .sleep = [](std::chrono::microseconds pause) { std::this_thread::sleep_for(pause); },
    });
}

}  // namespace vastrel
