// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <thread>

#include "cli/commands.h"
#include "model/format_bytes.h"
#include "privileged/memory_purge.h"
#include "privileged/readers.h"

namespace vastrel::cli {

MemoryActions realMemoryActions() {
    // `settle` is not named here, so it keeps the default its type gives it.
    return {.purge = [] { return purgeMemory(); }, .read = [] { return memoryInfo(); }};
}

int purgeMemoryCommand(const std::vector<std::string>& args, const MemoryActions& actions, Streams io) {
    if (!args.empty())
        return usageError(
            io, (args.front().starts_with("-") ? "unknown option '" : "unexpected argument '") + args.front() + "'");
    // Written only to a terminal, so a redirected log gets neither this line nor the control
    // sequence that erases it.
    if (io.errIsTerminal) io.err << "Purging inactive memory\u2026" << std::flush;
    // Must be read before the purge: the released figure compares this with the reading taken
    // afterwards.
    const std::int64_t usedBefore = actions.read().used;
    const std::optional<std::string> failure = actions.purge();
    // The figures settle a moment after the purge returns.
    std::this_thread::sleep_for(actions.settle);
    const MemoryInfo after = actions.read();
    if (io.errIsTerminal) io.err << "\r\033[K" << std::flush;
    // Success is no value at all; an empty text is still a failure, only one without a reason, and
    // prints "RAM not freed."
    if (failure) {
        io.err << "RAM not freed" << (failure->empty() ? "." : ": " + *failure) << "\n";
        return kExitIncomplete;
    }
    const MemoryGain gain = memoryGain(usedBefore, after);
    io.out << "RAM freed: " << formatBytes(gain.released) << " released. " << formatBytes(gain.available)
           << " now available.\n";
    return 0;
}

}  // namespace vastrel::cli
