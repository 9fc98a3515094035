// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_command.h"
#include "model/results.h"

namespace vastrel {

// The command that drops the kernel's clean caches, run as the administrator through pkexec.
inline constexpr const char* kPurgeCommand = "sync; echo 3 > /proc/sys/vm/drop_caches";

// Asks the system to release inactive memory; blocks for the length of the purge and the password
// prompt. None on success, otherwise the reason ("Cancelled." for a dismissed prompt); when the
// prompt itself failed, the reason in words, then on a second line what pkexec printed.
std::optional<std::string> purgeMemory();
// Where the purge runs: inside a sandbox no administrator can be asked, and memory pressure stands in.
enum class Sandbox : bool { outside, inside };
// The same with the sandbox answer, the pkexec tool and the sandbox fallback injected.
std::optional<std::string> purgeMemory(Sandbox sandbox, const std::string& pkexec,
                                       const std::function<void()>& pressure);

// What a purge gave back, from the memory used before it and the reading after it; neither goes below 0.
struct MemoryGain {
    std::int64_t released = 0;
    std::int64_t available = 0;
};
MemoryGain memoryGain(std::int64_t usedBefore, const MemoryInfo& after);

// What the user did with the password prompt, as the platform's cancel rule reads it.
enum class Prompt : bool { answered, dismissed };
// What a purge reported; none when it succeeded.
std::optional<std::string> readPurgeResult(const Scanner::CommandResult& result, Prompt prompt);

// The osascript form (macOS); a dismissed prompt reads as `osascriptCancelled` says.
std::vector<std::string> osascriptPurgeArguments();

// Where the sandbox fallback reads memory and time, and how it waits; tests shrink the blocks.
struct PressureHooks {
    std::function<MemoryInfo()> readMemory;
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::microseconds)> sleep;
    std::size_t blockSize = 268'435'456;
};

// Briefly fills memory with freshly written blocks, up to 70 % of it, never past a 6 % reserve of
// available memory, for at most 8 seconds, then releases it all. Returns the number of blocks taken.
int applyMemoryPressure(const PressureHooks& hooks);
void applyMemoryPressure();

}  // namespace vastrel
