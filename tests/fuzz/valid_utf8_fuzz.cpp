// SPDX-License-Identifier: GPL-3.0-or-later
// toValidUTF8 receives whatever bytes a child process prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run_command.h"
#include "fuzz_check.h"

namespace {

// The length a lead byte announces, 0 for a byte that cannot start a sequence.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Decodes each sequence to its code point, unlike the code under test, which checks byte ranges.
bool isValidUTF8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = sequenceLength(lead);
        if (length == 0 || i + length > text.size()) return false;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string asciiOnly(std::string_view text) {
    std::string ascii;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x80) ascii.push_back(c);
    return ascii;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = vastrel::Scanner::toValidUTF8(bytes);
    FUZZ_CHECK(isValidUTF8(text));
    FUZZ_CHECK(vastrel::Scanner::toValidUTF8(text) == text);
    if (isValidUTF8(bytes)) FUZZ_CHECK(text == bytes);
    // At worst every byte becomes one three-byte replacement character.
    FUZZ_CHECK(text.size() <= 3 * size);
    // A broken sequence never swallows the plain characters after it.
    FUZZ_CHECK(asciiOnly(text) == asciiOnly(bytes));
    return 0;
}
