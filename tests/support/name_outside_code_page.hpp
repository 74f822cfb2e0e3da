#pragma once
// A folder name that no single-byte ANSI code page holds whole: "Carte é 地图". Windows-1252 has
// the é and none of the CJK characters, so on Windows only the wide-character file functions
// reach such a folder, and only UTF-8 carries its name through the command line.

#include <string_view>

namespace testsupport {

inline constexpr std::string_view kNameOutsideCodePage = "Carte \xC3\xA9 \xE5\x9C\xB0\xE5\x9B\xBE";

} // namespace testsupport
