#pragma once
// Byte-for-byte comparison of file contents with a failure message a person can read: control
// characters are spelt out and every line end starts a new line, so GoogleTest's diff lines up.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/read_bytes.hpp"

namespace testsupport {

inline std::string visibleBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            shown += "<TAB>";
        } else if (c == '\r') {
            shown += "<CR>";
        } else if (c == '\n') {
            shown += "<LF>\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            shown += "<";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
            shown += ">";
        } else {
            shown += c;
        }
    }
    return shown;
}

/// Fails with a line-by-line diff of the spelt-out bytes when the two differ.
inline ::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "bytes differ\n--- expected\n"
                                         << visibleBytes(expected) << "\n--- actual\n"
                                         << visibleBytes(actual);
}

} // namespace testsupport
