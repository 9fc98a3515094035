// SPDX-License-Identifier: GPL-3.0-or-later
// What flatpak and snap print becomes refs and revisions; nothing read from them may name a place
// outside the folder it is joined to, or reach the administrator's shell unquoted.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "devtools/flatpak.h"
#include "fuzz_check.h"
#include "privileged/linux_system_finders.h"

namespace {

bool plain(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find_first_of(std::string("/\0\n\t ", 5)) == std::string::npos;
}

void checkRef(const vastrel::Scanner::FlatpakRef& ref) {
    FUZZ_CHECK(plain(ref.id) && plain(ref.arch) && plain(ref.branch));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string pattern = provider.ConsumeRandomLengthString(64);
    const std::string text = provider.ConsumeRemainingBytesAsString();
    using namespace vastrel::Scanner;

    const auto runtimes = parseFlatpakRuntimes(text);
    if (runtimes)
        for (const FlatpakRef& r : *runtimes) {
            checkRef(r);
            flatpakPinMatches(pattern, r);
        }
    const auto apps = parseFlatpakApps(text);
    if (apps)
        for (const FlatpakApp& a : *apps) {
            checkRef(a.ref);
            checkRef(a.runtime);
        }
    const std::vector<std::string> pins = parseFlatpakPins(text);
    if (runtimes && apps) {
        // Only what was listed can be unused.
        const auto unused = unusedFlatpakRuntimes(*runtimes, *apps, pins);
        FUZZ_CHECK(unused.size() <= runtimes->size());
    }

    const auto snaps = vastrel::disabledSnapRevisions(text);
    if (snaps)
        for (const vastrel::SnapRevision& r : *snaps) {
            if (!vastrel::isPlainSnapRevision(r)) continue;
            FUZZ_CHECK(plain(r.name) && plain(r.revision));
            FUZZ_CHECK(vastrel::snapFile("/snaps", r).parent_path() == "/snaps");
            FUZZ_CHECK(r.name.find('\'') == std::string::npos);
        }
    return 0;
}
