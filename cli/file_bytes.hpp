#pragma once
// Reading the inputs of rtcw-arena without trusting their size, and naming paths in messages.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

/// A path that cannot be read; what() reads "cannot read PATH: REASON".
class ReadError : public std::runtime_error {
  public:
    ReadError(const std::string& where, const std::string& reason)
        : std::runtime_error("cannot read " + where + ": " + reason) {}
};

/// The path as the user wrote it, in UTF-8, for messages and the map name.
std::string displayPath(const std::filesystem::path& path);

/// The path named by UTF-8 text, as the command line gives it. Windows reads a plain std::string
/// otherwise than as UTF-8, which would garble every name outside ASCII.
std::filesystem::path pathFromUtf8(std::string_view utf8);

/// At most `limit` bytes from the start of the file; fewer when the file is shorter. Throws
/// ReadError with the system's reason.
std::string readAtMost(const std::filesystem::path& path, std::size_t limit);

} // namespace cli
