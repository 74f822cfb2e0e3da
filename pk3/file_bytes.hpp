#pragma once
// Reading the inputs of rtcw-arena without trusting their size, and naming paths in messages.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "arena/utf8_path.hpp"

namespace pk3 {

/// A path that cannot be read; what() reads "cannot read PATH: REASON", both shown by
/// arena::displayText().
class ReadError : public std::runtime_error {
  public:
    ReadError(const std::string& where, const std::string& reason);
};

/// At most `limit` bytes from the start of the file; fewer when the file is shorter. Only a
/// regular file is read, or standard input when named /dev/stdin; anything else (a FIFO, a
/// socket, a device, a folder) is refused at once. Throws ReadError with the system's reason.
std::string readAtMost(const std::filesystem::path& path, std::size_t limit);

} // namespace pk3
