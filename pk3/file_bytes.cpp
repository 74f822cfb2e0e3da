#include "pk3/file_bytes.hpp"

#include "arena/display_text.hpp"
#include "pk3/opened_file.hpp"

namespace pk3 {

ReadError::ReadError(const std::string& where, const std::string& reason)
    : std::runtime_error("cannot read " + arena::displayText(where) + ": " +
                         arena::displayText(reason)) {}

std::string readAtMost(const std::filesystem::path& path, std::size_t limit) {
    // The one path that names standard input, which may well be a pipe, is taken as asked.
    const bool standardInput = path == "/dev/stdin";
    std::string room;
    return std::string(readAtMost(standardInput ? openStandardInput() : openRegularFile(path),
                                  limit, arena::displayPath(path), room));
}

} // namespace pk3
