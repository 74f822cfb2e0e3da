#pragma once
// Letter case as the game and the window compare it: A to Z only, whatever the locale. The game
// folds by hand (Q_stricmpn); the C library's tolower() follows the locale the window program
// runs under, and under a Turkish one lowers "I" to a dotless i.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace base {

/// True for a byte of 0x80 or more: outside ASCII, and a negative char where char is signed, which
/// the game's parser (COM_ParseExt, whose blanks are every c <= ' ') then takes for a blank.
constexpr bool isHighByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

/// True when every byte of `text` is below 0x80 (none isHighByte). Eight bytes at a time: it runs
/// over every arena file a check reads.
inline bool isAscii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    return std::none_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), isHighByte);
}

inline char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool equalsIgnoringCase(char a, char b) {
    return toLowerAscii(a) == toLowerAscii(b);
}

/// True when the two texts are equal without regard to ASCII letter case.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return equalsIgnoringCase(x, y); });
}

/// True when `text` starts with `start`, ASCII letter case aside.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

/// True when `text` ends with `end`, ASCII letter case aside.
inline bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

inline std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return toLowerAscii(c); });
    return lower;
}

inline std::string toUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return toUpperAscii(c); });
    return upper;
}

} // namespace base
