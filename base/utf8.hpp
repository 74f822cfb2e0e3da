#pragma once
// Reading UTF-8 one code point at a time, strictly: the code page and the display of outside text
// both need to know where a well-formed character ends and a stray byte begins.

#include <optional>
#include <string>
#include <string_view>

namespace base::utf8 {

/// How many bytes the sequence that `lead` starts has: 2 to 4, or 1 for ASCII and for a byte no
/// well-formed sequence starts with (a continuation byte, C0, C1, F5 to FF).
constexpr int sequenceLength(unsigned char lead) {
    return lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

/// Decodes one code point at `pos` and advances past it. A malformed sequence yields nothing and
/// advances past its longest valid-looking start, so each one becomes a single replacement.
inline std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos++);
    if (lead < 0x80) {
        return lead;
    }
    const int length = sequenceLength(lead);
    if (length == 1) {
        return std::nullopt;
    }
    char32_t codePoint = lead & (0x7F >> length); // the lead byte's bits of the code point
    // The allowed range of the second byte: no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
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
        const auto length = static_cast<std::size_t>(sequenceLength(byte));
        return start + length > text.size() ? start : text.size();
    }
    return text.size();
}

/// Appends `codePoint` (at most U+10FFFF, no surrogate) to `text` in UTF-8.
inline void append(char32_t codePoint, std::string& text) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace base::utf8
