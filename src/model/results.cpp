/*
 * Builds toast messages, giving each a fresh random identifier in the upper-case text form of a
 * version 4 UUID.
 */
#include "model/results.h"

#include <array>
#include <cstdio>
#include <random>

namespace vastrel {

std::string newUUID() {
    // Each thread seeds its own generator, so calls need no lock.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::array<unsigned char, 16> b{};
    for (size_t i = 0; i < b.size(); i += 8) {
        std::uint64_t r = rng();
        // Two 64-bit draws fill the 16 bytes, lowest byte first.
        for (size_t j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

Toast Toast::make(std::string title, std::string detail, bool success) {
    return Toast{newUUID(), std::move(title), std::move(detail), success};
}

}  // namespace vastrel
