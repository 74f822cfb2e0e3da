#pragma once
// Text from outside (file names, archive entry names, keys, values) made safe to show in a
// message: nothing in it can move the cursor, clear a terminal or forge a line of its own.
// Text that is not UTF-8 is, on Windows, most often in the system's ANSI code page (the arena
// files the game lists, the names in its pk3s): there its characters are shown as what they are.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

/// One character of a code page at the start of some bytes.
struct CodePageCharacter {
    char32_t codePoint = 0;
    std::size_t length = 0; // 1, or 2 for a double-byte code page's lead and trail bytes
};

/// Reads the character of a code page that `bytes` start with; nothing where the code page has
/// none there (a byte it leaves undefined, a lead byte without its trail).
using CodePageReader = std::optional<CodePageCharacter> (*)(std::string_view bytes);

/// The code page text from outside is taken in where it is not UTF-8: on Windows the active ANSI
/// code page (GetACP), the one the game's file listing gives names in and arena files are saved
/// in; elsewhere none.
CodePageReader systemCodePage();

/// `text` with its control characters (C0, DEL and C1, U+009B included) and every byte that is
/// not part of well-formed UTF-8 written as escapes: `\t`, `\n`, `\r`, `\e` for ESC, `\xNN` for
/// the rest (a C1 character by its number, `\x9b`; a stray byte by its value). Everything else,
/// backslashes and characters outside ASCII included, is kept as it is.
///
/// With a code page, a stray byte (or a double-byte code page's pair) that is a printable
/// character there is shown as that character in UTF-8 instead: Windows-1252's 0xF3 as "ó". One
/// that the code page leaves undefined, a control, and a character that shows nothing or only a
/// blank (U+00A0, U+200B, ...) or turns the direction of the text (U+200E, U+202E, ...) stay
/// escaped byte by byte.
std::string displayText(std::string_view text, CodePageReader codePage);

/// displayText() in systemCodePage().
std::string displayText(std::string_view text);

/// `text` with each stray byte that systemCodePage() shows as a character (as displayText() does)
/// turned into that character in UTF-8, and nothing else changed: for formats that escape
/// controls themselves (JSON). Stray bytes it cannot show stay as they are.
std::string withCodePageCharacters(std::string_view text);

} // namespace base
