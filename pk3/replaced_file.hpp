#pragma once
// A file written safely: its bytes go into a new file beside the target, which is renamed over
// the target only when every byte is written and the file is closed, so the target is at any time
// either what it was or the whole new file. A run that stops before leaves the target untouched
// and removes the new file, and so does one ended by SIGINT, SIGTERM or SIGHUP (on Windows, by
// Ctrl+C or closing its console).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/file_descriptor.hpp"
#include "base/write_error.hpp"

namespace pk3 {

/// The file that writing to `path` replaces: `path` itself, or, when it is a symbolic link, the
/// file the link leads to through every link on the way, which need not exist yet. The link
/// stays a link and leads to the new file. Throws base::WriteError for a loop of links.
std::filesystem::path replacedTarget(const std::filesystem::path& path);

/// How many names (hard links) the file at `path` has; nothing when there is no file or the
/// system cannot tell. Replacing one name leaves the others with the old bytes.
std::optional<std::uint64_t> hardLinkCount(const std::filesystem::path& path);

class ReplacedFile {
  public:
    /// Creates the new file beside replacedTarget(`target`), with the mode of the file it
    /// replaces. An existing target that is no regular file, or that the user may not write, is
    /// refused here, before anything is written. Throws base::WriteError naming `target`.
    explicit ReplacedFile(std::filesystem::path target);
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    /// Removes the new file unless commit() went through.
    ~ReplacedFile();

    /// Appends `bytes`. Throws base::WriteError.
    void write(std::string_view bytes);
    /// Flushes the new file to the disk, closes it and renames it over the target, then flushes
    /// the folder, so a crash of the system after it leaves the old file or the whole new one.
    /// Throws base::WriteError.
    void commit();

  private:
    std::filesystem::path shown_, target_, temporary_;
    base::FileDescriptor file_;
    int pending_ = -1; // its slot among the files a signal removes
    bool committed_ = false;
};

/// Whether the file at `path` is a zip archive whose end record carries `comment` (what `pack`
/// writes into its archives), read from its last bytes only.
bool endsWithZipComment(const std::filesystem::path& path, std::string_view comment);

} // namespace pk3
