/*
 * Reads the start of a file into a string, turning each failure it detects into a ReadError.
 */
#include "cli/file_bytes.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "arena/display_text.hpp"

namespace cli {

ReadError::ReadError(const std::string& where, const std::string& reason)
    : std::runtime_error("cannot read " + arena::displayText(where) + ": " +
                         arena::displayText(reason)) {}

std::string readAtMost(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ReadError(displayPath(path), std::strerror(EISDIR));
    }
    // Cleared so that an older error is not reported as the reason for this one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ReadError(displayPath(path), errno != 0 ? std::strerror(errno) : "cannot open");
    }
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    // A file shorter than `limit` sets the end and fail bits but not the bad bit, so it is no
    // error: with a limit of 10 and 4 bytes in the file, gcount() is 4.
    if (in.bad()) {
        throw ReadError(displayPath(path), errno != 0 ? std::strerror(errno) : "read failed");
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace cli
