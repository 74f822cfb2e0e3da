/*
 * Carries a failure from the C library to readable words: clear, make the call, take its code,
 * then ask for the message. The category chosen in lastSystemError() decides which text
 * systemMessage() looks up on Windows.
 */
#include "base/system_error.hpp"

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace base {

void clearSystemError() {
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

std::error_code lastSystemError() {
    const int error = errno;
#ifdef _WIN32
    // The Windows error wins over errno whenever it is nonzero, so one left from an earlier call
    // would hide the new failure.
    if (const unsigned long windowsError = _doserrno; windowsError != 0) {
        return {static_cast<int>(windowsError), std::system_category()};
    }
#endif
    return {error, std::generic_category()};
}

#ifdef _WIN32

namespace {

std::string utf8Of(const wchar_t* text, int length) {
    // This first call only measures. The explicit length keeps a terminating null out of the
    // count, and a failed conversion gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    }
    return utf8;
}

} // namespace

std::string systemMessage(const std::error_code& code) {
    if (code.category() != std::system_category()) {
        return code.message();
    }
    // FormatMessageW allocates the buffer and stores its address here; LocalFree accepts the null
    // that remains on failure.
    wchar_t* text = nullptr;
    // Language 0: the thread's, then the user's, then the system's own language.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    std::string message;
    if (length > 0 && text != nullptr) {
        message = utf8Of(text, static_cast<int>(length));
    }
    LocalFree(text);
    // The message ends in a line end of its own.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '\t')) {
        message.pop_back();
    }
    return message.empty() ? code.message() : message;
}

#else

std::string systemMessage(const std::error_code& code) {
    return code.message();
}

#endif

} // namespace base
