#include "arena/arena.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "arena/display_text.hpp"
#include "arena/utf8_path.hpp"

namespace arena {
namespace {

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* openForBinaryOutput(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

} // namespace

WriteError::WriteError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("cannot write " + displayText(displayPath(path)) + ": " + reason),
      path_(path), reason_(reason) {}

void writeArenaFile(const std::filesystem::path& targetPath, std::string_view arenaText) {
    // Binary mode: the CR LF pairs are already in the text and must not be translated again.
    const std::string bytes = toAnsiCodePage(arenaText) + "\r\n";

    errno = 0;
    FileHandle file(openForBinaryOutput(targetPath));
    if (!file) {
        throw WriteError(targetPath, systemReason(errno));
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        throw WriteError(targetPath, systemReason(errno));
    }
    errno = 0;
    // Closing is the last place a buffered write can fail, so its result is checked as well.
    if (std::fclose(file.release()) != 0) {
        throw WriteError(targetPath, systemReason(errno));
    }
}

} // namespace arena
