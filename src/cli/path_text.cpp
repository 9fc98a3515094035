// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/path_text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

namespace vastrel::cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point; none
// for an ill-formed start.
std::optional<std::pair<size_t, char32_t>> decodeOne(std::string_view bytes) {
    // `bytes` must not be empty; both callers stop before the end of the path.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return std::pair<size_t, char32_t>{1, lead};
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t cp = 0;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form of an ASCII
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
        // The second byte has a narrower range after four lead bytes: 0xE0 and 0xF0 would
        // otherwise allow overlong forms, 0xED surrogates, and 0xF4 code points past U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (next < low || next > high) return std::nullopt;
        // The narrowed range holds for the second byte only.
        low = 0x80, high = 0xBF;
        // Each further byte adds six bits: E2 80 A8 gives 2, then 128, then 8232, which is U+2028.
        cp = (cp << 6) | (next & 0x3F);
    }
    return std::pair<size_t, char32_t>{length, cp};
}

// Printable as the C.UTF-8 locale sees it, whatever locale the user runs: the output is UTF-8.
bool printable(char32_t cp) {
    // Opened once, on first use, and kept for the life of the process.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8 != locale_t(0)) return ::iswprint_l(wint_t(cp), utf8) != 0;
    // Without that locale, ASCII and C1 control characters and the two Unicode separators are
    // still refused.
    return (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp != 0x2028 && cp != 0x2029);
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr std::string_view kNamed = "abtnvfr";
    // The bytes 7 to 13 index the letters directly: a newline, 10, takes index 3, 'n'. Others
    // become three octal digits, so ESC, 27, is written \033.
    if (byte >= '\a' && byte <= '\r') {
        out += '\\';
        out += kNamed[byte - '\a'];
        return;
    }
    out += '\\';
    out += char('0' + (byte >> 6));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

}  // namespace

// The first pass only decides whether quoting is needed, so a printable path with spaces or quotes
// comes back as it is. The second builds the quoted text.
std::string shownPath(std::string_view path) {
    bool plain = true;
    for (size_t i = 0; i < path.size() && plain;) {
        const auto unit = decodeOne(path.substr(i));
        plain = unit && printable(unit->second);
        if (unit) i += unit->first;
    }
    if (plain) return std::string(path);

    std::string out = "'";
    bool escaping = false;  // inside $'…' rather than '…'
    for (size_t i = 0; i < path.size();) {
        const auto unit = decodeOne(path.substr(i));
        // An ill-formed start uses up one byte, so decoding resumes at the very next one and the
        // loop always advances.
        const size_t length = unit ? unit->first : 1;
        if (unit && printable(unit->second)) {
            // Closes $'…' and opens a plain '…'. The switch below does the reverse, so a newline
            // followed by b becomes ''$'\n''b'.
            if (escaping) out += "''";
            escaping = false;
            if (path[i] == '\'')
                out += "'\\''";
            else
                out.append(path.substr(i, length));
        } else {
            if (!escaping) out += "'$'";
            escaping = true;
            for (size_t k = 0; k < length; ++k) appendEscaped(out, static_cast<unsigned char>(path[i + k]));
        }
        i += length;
    }
    out += "'";
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give 6 / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits and padding takes the rest: the single byte "M" gives "TQ==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::string notFollowedText(const std::string& path, const std::string& target) {
    return shownPath(path) + " is a link to " + shownPath(target) + "; not followed";
}

}  // namespace vastrel::cli
