#pragma once
// Why a path could not be read, as a value: the readers and the folder walk throw it, and the
// report says it in words once, where it is printed.

#include <stdexcept>
#include <string>
#include <system_error>

namespace pk3 {

/// What went wrong with a path.
enum class ReadFault {
    system,         ///< the system refused; the reason is its own words
    folder,         ///< a folder where a file is read
    notRegularFile, ///< a FIFO, a socket or a device
    folderMoved,    ///< a folder replaced by another while it was walked
    outsideRoot,    ///< a symbolic link on the way leads out of the folder it is read below;
                    ///< the reason names the link
};

/// A path that cannot be read. what() reads "cannot read PATH: REASON".
class ReadError : public std::runtime_error {
  public:
    /// `where` names the path as shown to the user; `systemReason` is the system's own words for
    /// a ReadFault::system.
    ReadError(std::string where, ReadFault fault, std::string systemReason = {});
    /// The system's error `errorNumber` (an errno value) at `where`.
    static ReadError fromErrno(std::string where, int errorNumber);
    /// The system's error `code` at `where`, in the system's words (base::systemMessage: on
    /// Windows Windows' own for a Windows error).
    static ReadError fromSystem(std::string where, const std::error_code& code);

    const std::string& where() const noexcept { return where_; }
    ReadFault fault() const noexcept { return fault_; }
    /// The reason in words: the system's, or this program's for the other faults.
    const std::string& reason() const noexcept { return reason_; }

  private:
    std::string where_;
    ReadFault fault_;
    std::string reason_;
};

} // namespace pk3
