#pragma once
// A file that could not be written, as every writer of the project reports it: the arena file's
// and pack's archive alike.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace base {

/// A file that could not be written; what() names the path and the system's reason.
class WriteError : public std::runtime_error {
  public:
    WriteError(const std::filesystem::path& path, const std::string& reason,
               std::error_code systemError = {});
    const std::filesystem::path& path() const noexcept { return path_; }
    /// The system's words for the failure (systemMessage: on Windows Windows' own), or the
    /// program's for a file that is none to write.
    const std::string& reason() const noexcept { return reason_; }
    /// The system's own code for the failure: on Windows the Windows error (system_category())
    /// where the system gave one, else an errno value (generic_category()); empty where the
    /// program itself refused.
    const std::error_code& systemError() const noexcept { return systemError_; }

  private:
    std::filesystem::path path_;
    std::string reason_;
    std::error_code systemError_;
};

} // namespace base
