#pragma once
// Paths to and from UTF-8 text, the same on every system: on Windows a path's plain std::string
// is in the ANSI code page, which would garble every name outside it.

#include <filesystem>
#include <string>
#include <string_view>

namespace base {

/// The path in UTF-8, as the user wrote it, for messages and the map name.
inline std::string displayPath(const std::filesystem::path& path) {
    const auto utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

/// The path named by UTF-8 text, as the command line and the tests give it.
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::u8string(utf8.begin(), utf8.end());
}

} // namespace base
