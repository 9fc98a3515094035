// SPDX-License-Identifier: GPL-3.0-or-later
#include "macos/time_machine.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

#include "engine/run_command.h"
#include "platform/text.h"

namespace vastrel {

namespace {

namespace fs = std::filesystem;

// Listed names drop this prefix and ".local": "com.apple.TimeMachine.2024-01-15-103000.local"
// becomes "2024-01-15-103000".
constexpr std::string_view kSnapshotPrefix = "com.apple.TimeMachine.";

}  // namespace

std::vector<std::string> parseSnapshotListing(std::string_view output) {
    std::vector<std::string> names;
    while (!output.empty()) {
        // Without a final line break find() gives npos, so the minimum makes the last line end at
        // the end of the text.
        const size_t end = std::min(output.find('\n'), output.size());
        // Blanks only: a line break left in the name keeps it from passing the date pattern.
        const std::string_view name = trimmed(output.substr(0, end), " \t");
        // Steps over the line break too, but no further than the end, since remove_prefix past the
        // size is undefined.
        output.remove_prefix(std::min(end + 1, output.size()));
        if (name.starts_with(kSnapshotPrefix))
            names.push_back(replaced(replaced(name, kSnapshotPrefix, ""), ".local", ""));
    }
    return names;
}

std::vector<std::string> snapshotNames(const std::string& tmutil) {
    const std::optional<Scanner::CommandResult> result =
        Scanner::runCommandIfStarted(tmutil, {"listlocalsnapshots", "/"});
    // A failed run's partial output is dropped, so callers see the same empty list as when there
    // are no snapshots.
    if (!result || result->status != 0) return {};
    return parseSnapshotListing(result->output);
}

Measurement measureSnapshots(const std::string& tmutil, const fs::path& startupVolume) {
    const std::vector<std::string> names = snapshotNames(tmutil);
    // Stops before the volume is read, since its reserved blocks would otherwise be reported as
    // snapshot space.
    if (names.empty()) return {};
    const auto items = static_cast<std::int64_t>(names.size());
    struct statvfs figures;
    // The block counts are unsigned, so the subtraction is made only when it cannot wrap. With
    // 1000 free, 900 available and 4096-byte blocks the result is 409600.
    if (::statvfs(startupVolume.c_str(), &figures) != 0 || figures.f_bfree <= figures.f_bavail) return {0, items};
    // Free blocks kept back for the administrator are the nearest thing to space only the system may use.
    return {static_cast<std::int64_t>((figures.f_bfree - figures.f_bavail) * figures.f_frsize), items};
}

CleanOutcome deleteSnapshots(const std::string& tmutil, const AdminRunner& admin) {
    // Only digits and hyphens may reach the administrator's shell: YYYY-MM-DD-HHMMSS.
    const auto dated = [](std::string_view name) {
        // The length goes first because the loop relies on the hyphen positions 4, 7 and 10
        // existing.
        if (name.size() != 17) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if ((i == 4 || i == 7 || i == 10) ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
        return true;
    };
    std::string command;
    std::int64_t kept = 0;
    for (const std::string& name : snapshotNames(tmutil)) {
        if (!dated(name)) continue;
        // The count doubles as the test for a separator; ";" lets later deletions run after one
        // fails.
        if (kept++ > 0) command += "; ";
        command += "/usr/bin/tmutil deletelocalsnapshots " + name;
    }
    // With no dated name the administrator is not called at all.
    if (kept == 0) return {};
    const AdminResult result = admin(command);
    if (result.failed) {
        const std::string line = adminFailureText(result);
        return {0, {line}, {{"", line}}};
    }
    return {kept, {}};
}

// Both closures hold copies, so the kind may outlive the arguments.
CleanKind snapshotsKind(const DeepCleanFolders& f, const AdminRunner& admin) {
    return CustomKind{{},
                      [f] { return measureSnapshots(f.tmutil, f.startupVolume); },
                      [f, admin] { return deleteSnapshots(f.tmutil, admin); }};
}

}  // namespace vastrel
