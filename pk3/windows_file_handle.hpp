#pragma once
// Windows only: a handle to a file or folder that reads nothing of it, and the path Windows
// resolves it to. Shared by the safe replacing of files and the folder walk, which both need to
// know where a name that may be a link really leads.

#ifdef _WIN32

#include <filesystem>
#include <optional>
#include <string>

#include <windows.h>

namespace pk3 {

/// Opens the file or folder at `path`, following links, for its information alone; closed when
/// it goes. get() is INVALID_HANDLE_VALUE when it could not be opened.
class WindowsFileHandle {
  public:
    explicit WindowsFileHandle(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    WindowsFileHandle(const WindowsFileHandle&) = delete;
    WindowsFileHandle& operator=(const WindowsFileHandle&) = delete;
    ~WindowsFileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

/// The path of what `handle` opened, every link on the way resolved, in the system's long-path
/// form (\\?\C:\...); nothing when the system cannot tell.
inline std::optional<std::wstring> finalPathOf(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= path.size()) {
        return std::nullopt;
    }
    path.resize(length);
    return path;
}

} // namespace pk3

#endif
