#include "ui/system_message.hpp"

#include "arena/arena.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui {

#ifdef _WIN32

QString systemReason(const arena::WriteError& error) {
    const std::error_code& code = error.systemError();
    if (code && code.category() == std::system_category()) {
        wchar_t* text = nullptr;
        // Language 0: the thread's, then the user's, then the system's own language.
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code.value()), 0,
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length > 0 && text != nullptr) {
            // The message ends in a line end of its own.
            const QString message =
                QString::fromWCharArray(text, static_cast<int>(length)).trimmed();
            LocalFree(text);
            if (!message.isEmpty()) {
                return message;
            }
        }
    }
    return QString::fromStdString(error.reason());
}

#else

QString systemReason(const arena::WriteError& error) {
    return QString::fromStdString(error.reason());
}

#endif

} // namespace ui
