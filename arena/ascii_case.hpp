#pragma once
// Letter case as the game and the window compare it: ASCII letters only, whatever the locale.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace arena {

inline bool equalsIgnoringCase(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

/// True when the two texts are equal without regard to ASCII letter case.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return equalsIgnoringCase(x, y); });
}

inline std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace arena
