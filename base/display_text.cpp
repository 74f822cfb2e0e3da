#include "base/display_text.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/utf8.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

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

/// Whether a code page's character may be shown as it is: neither a control nor one that shows
/// nothing where it stands or only a blank that passes for ASCII's (a soft hyphen, a no-break or
/// other wide space, a zero-width space or joiner, a byte-order mark), turns the direction of
/// the text after it (the marks, embeddings and isolates of U+200E to U+2069) or stands for no
/// character at all (private use, U+FFFD). Code pages of the Hebrew and Arabic scripts hold the
/// direction marks.
bool showable(char32_t c) {
    return !isControl(c) && c != 0xA0 && c != 0xAD && !(c >= 0x2000 && c <= 0x200F) &&
           c != 0x202F && c != 0x205F && c != 0x3000 && !(c >= 0x2028 && c <= 0x202E) &&
           !(c >= 0x2060 && c <= 0x206F) && c != 0xFEFF && !(c >= 0xE000 && c <= 0xF8FF) &&
           !(c >= 0xFFF0 && c <= 0xFFFF);
}

/// The character `codePage` shows for the bytes `rest` starts with, a stray byte of UTF-8.
std::optional<CodePageCharacter> shownCharacter(std::string_view rest, CodePageReader codePage) {
    const auto character = codePage(rest);
    if (!character || character->length == 0 || character->length > rest.size() ||
        !showable(character->codePoint)) {
        return std::nullopt;
    }
    return character;
}

/// The length of the run of printable ASCII at `pos`, nearly all of any path or message.
std::size_t printableRun(std::string_view text, std::size_t pos) {
    auto run = pos;
    while (run + 8 <= text.size() && eightPrintable(text.data() + run)) {
        run += 8;
    }
    while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F) {
        ++run;
    }
    return run - pos;
}

#ifdef _WIN32

/// The characters of the active ANSI code page, read once: a single-byte code page's from a
/// table of its upper half; a double-byte one's lead bytes with their trail byte as it comes.
class AnsiCodePage {
  public:
    AnsiCodePage() {
        CPINFO info{};
        doubleByte_ = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char bytes[] = {static_cast<char>(byte)};
            high_[byte - 0x80] = convert(std::string_view(bytes, 1)).value_or(0);
        }
    }

    std::optional<CodePageCharacter> read(std::string_view bytes) const {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        if (doubleByte_ && IsDBCSLeadByteEx(CP_ACP, lead)) {
            if (bytes.size() < 2) {
                return std::nullopt;
            }
            const auto pair = convert(bytes.substr(0, 2));
            if (!pair) {
                return std::nullopt;
            }
            return CodePageCharacter{*pair, 2};
        }
        const char32_t codePoint = lead >= 0x80 ? high_[lead - 0x80] : lead;
        if (codePoint == 0) {
            return std::nullopt;
        }
        return CodePageCharacter{codePoint, 1};
    }

  private:
    /// The one character `bytes` are in the code page; nothing for bytes it leaves undefined,
    /// which MB_ERR_INVALID_CHARS refuses instead of giving a replacement.
    static std::optional<char32_t> convert(std::string_view bytes) {
        wchar_t wide[2] = {};
        const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                               static_cast<int>(bytes.size()), wide, 2);
        if (length == 1 && !IS_HIGH_SURROGATE(wide[0]) && !IS_LOW_SURROGATE(wide[0])) {
            return wide[0];
        }
        if (length == 2 && IS_SURROGATE_PAIR(wide[0], wide[1])) {
            return 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) +
                   (static_cast<char32_t>(wide[1]) - 0xDC00);
        }
        return std::nullopt;
    }

    bool doubleByte_ = false;
    std::array<char32_t, 128> high_{};
};

std::optional<CodePageCharacter> readAnsiCodePage(std::string_view bytes) {
    static const AnsiCodePage codePage;
    return codePage.read(bytes);
}

#endif

} // namespace

CodePageReader systemCodePage() {
#ifdef _WIN32
    return readAnsiCodePage;
#else
    return nullptr;
#endif
}

std::string displayText(std::string_view text, CodePageReader codePage) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto run = printableRun(text, pos);
        out.append(text.substr(pos, run));
        pos += run;
        if (pos == text.size()) {
            break;
        }
        const auto start = pos;
        const auto codePoint = utf8::nextCodePoint(text, pos);
        if (codePoint) {
            if (isControl(*codePoint)) {
                appendEscape(out, *codePoint);
            } else {
                out.append(text.substr(start, pos - start));
            }
        } else if (!codePage) {
            for (auto i = start; i < pos; ++i) {
                appendEscape(out, static_cast<unsigned char>(text[i]));
            }
        } else if (const auto shown = shownCharacter(text.substr(start), codePage)) {
            // A double-byte character's trail byte may be one a malformed sequence took.
            utf8::append(shown->codePoint, out);
            pos = start + shown->length;
        } else {
            appendEscape(out, static_cast<unsigned char>(text[start]));
            pos = start + 1; // the next byte may start a character of its own
        }
    }
    return out;
}

std::string displayText(std::string_view text) {
    return displayText(text, systemCodePage());
}

std::string withCodePageCharacters(std::string_view text) {
    const auto codePage = systemCodePage();
    if (!codePage) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto start = pos;
        if (utf8::nextCodePoint(text, pos)) {
            out.append(text.substr(start, pos - start));
        } else if (const auto shown = shownCharacter(text.substr(start), codePage)) {
            utf8::append(shown->codePoint, out);
            pos = start + shown->length;
        } else {
            out += text[start];
            pos = start + 1;
        }
    }
    return out;
}

} // namespace base
