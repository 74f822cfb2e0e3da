#pragma once
// Reading UTF-8 one code point at a time, strictly: the code page and the display of outside text
// both need to know where a well-formed character ends and a stray byte begins.

#include <optional>
#include <string_view>

namespace arena::utf8 {

/// Decodes one code point at `pos` and advances past it. A malformed sequence yields nothing and
/// advances past its longest valid-looking start, so each one becomes a single replacement.
inline std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos++);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        if (pos >= text.size()) {
            return std::nullopt;
        }
        const unsigned char next = byteAt(pos);
        if (next < low || next > high) {
            return std::nullopt;
        }
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++pos;
    }
    return codePoint;
}

/// How much of `text` a writer may hand on now: all of it, less a sequence cut off at its end that
/// the next piece of a stream completes. Malformed bytes count as whole (a converter replaces
/// them).
inline std::size_t wholeSequencesLength(std::string_view text) {
    std::size_t start = text.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(text[--start]);
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: its sequence started further back
        }
        // A byte no sequence starts with is one malformed byte.
        const std::size_t length = byte >= 0xF5   ? 1
                                   : byte >= 0xF0 ? 4
                                   : byte >= 0xE0 ? 3
                                   : byte >= 0xC2 ? 2
                                                  : 1;
        return start + length > text.size() ? start : text.size();
    }
    return text.size();
}

} // namespace arena::utf8
