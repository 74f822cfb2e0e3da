#pragma once
// Text from outside (file names, archive entry names, keys, values) made safe to show in a
// message: nothing in it can move the cursor, clear a terminal or forge a line of its own.

#include <string>
#include <string_view>

namespace base {

/// `text` with its control characters (C0, DEL and C1, U+009B included) and every byte that is
/// not part of well-formed UTF-8 written as escapes: `\t`, `\n`, `\r`, `\e` for ESC, `\xNN` for
/// the rest (a C1 character by its number, `\x9b`; a stray byte by its value). Everything else,
/// backslashes and characters outside ASCII included, is kept as it is.
std::string displayText(std::string_view text);

} // namespace base
