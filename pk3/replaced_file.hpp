#pragma once
// A file written safely: its bytes go into a new file beside the target, which is renamed over
// the target only when every byte is written and the file is closed, so the target is at any time
// either what it was or the whole new file. A run that stops before leaves the target untouched
// and removes the new file.

#include <filesystem>
#include <string_view>

#include "arena/arena.hpp"
#include "arena/file_descriptor.hpp"

namespace pk3 {

class ReplacedFile {
  public:
    /// Creates the new file beside `target`. Throws arena::WriteError naming `target`.
    explicit ReplacedFile(std::filesystem::path target);
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    /// Removes the new file unless commit() went through.
    ~ReplacedFile();

    /// Appends `bytes`. Throws arena::WriteError.
    void write(std::string_view bytes);
    /// Closes the new file and renames it over the target. Throws arena::WriteError.
    void commit();

  private:
    std::filesystem::path target_, temporary_;
    arena::FileDescriptor file_;
    bool committed_ = false;
};

/// Whether the file at `path` is a zip archive whose end record carries `comment` (what `pack`
/// writes into its archives), read from its last bytes only.
bool endsWithZipComment(const std::filesystem::path& path, std::string_view comment);

} // namespace pk3
