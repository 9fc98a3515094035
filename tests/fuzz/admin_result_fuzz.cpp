// SPDX-License-Identifier: GPL-3.0-or-later
// What pkexec or osascript reported becomes the result, and the line a failed clean shows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "privileged/admin_runner.h"

namespace {

bool isWithin(const std::string& part, const std::string& whole) { return whole.find(part) != std::string::npos; }

void checkReading(const vastrel::AdminResult& result, const std::optional<vastrel::Scanner::CommandResult>& run) {
    if (run && run->status == 0) {
        FUZZ_CHECK(!result.failed && result.text == run->output);
        return;
    }
    FUZZ_CHECK(result.failed);
    // A reason is taken from what the tool printed on its error stream, or says it never started;
    // when it is put in words, what was printed stays as the detail.
    if (run && result.text)
        FUZZ_CHECK(isWithin(result.detail.empty() ? *result.text : result.detail, run->errorOutput));
    FUZZ_CHECK(!vastrel::adminFailureText(result).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    std::optional<vastrel::Scanner::CommandResult> run;
    if (provider.ConsumeBool()) {
        const int statuses[] = {0, 1, 126, 127, 137};
        run.emplace();
        run->status =
            provider.ConsumeBool() ? provider.PickValueInArray(statuses) : provider.ConsumeIntegral<int32_t>();
        run->output = provider.ConsumeRandomLengthString();
        run->errorOutput = provider.ConsumeRemainingBytesAsString();
    }

    const vastrel::AdminResult pkexec = vastrel::readPkexecResult(run);
    checkReading(pkexec, run);
    if (run && run->status == vastrel::kPkexecDismissed) FUZZ_CHECK(!pkexec.text);

    const vastrel::AdminResult osascript = vastrel::readOsascriptResult(run);
    checkReading(osascript, run);
    if (run && run->status != 0) FUZZ_CHECK(osascript.text.has_value() != vastrel::osascriptCancelled(*run));
    return 0;
}
