#include "base/display_text.hpp"

#include <cstdint>
#include <cstring>

#include "base/utf8.hpp"

namespace base {
namespace {

/// Whether all eight bytes at `at` are printable ASCII (0x20 to 0x7E), told at once: a byte
/// below 0x20 borrows into its top bit, one of 0x7F or more has it set once 1 is added.
bool eightPrintable(const char* at) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t tops = 0x8080808080808080u;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const auto below = (word - ones * 0x20) & ~word & tops;
    const auto above = ((word + ones) | word) & tops;
    return (below | above) == 0;
}

bool isControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

void appendEscape(std::string& out, char32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (value) {
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case 0x1B:
        out += "\\e";
        return;
    default:
        out += "\\x";
        out += kHex[(value >> 4) & 0xF];
        out += kHex[value & 0xF];
    }
}

} // namespace

std::string displayText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // A run of printable ASCII, nearly all of any path or message, goes in whole.
        auto run = pos;
        while (run + 8 <= text.size() && eightPrintable(text.data() + run)) {
            run += 8;
        }
        while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F) {
            ++run;
        }
        out.append(text.substr(pos, run - pos));
        pos = run;
        if (pos == text.size()) {
            break;
        }
        const auto start = pos;
        const auto codePoint = utf8::nextCodePoint(text, pos);
        if (!codePoint) {
            for (auto i = start; i < pos; ++i) {
                appendEscape(out, static_cast<unsigned char>(text[i]));
            }
        } else if (isControl(*codePoint)) {
            appendEscape(out, *codePoint);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

} // namespace base
