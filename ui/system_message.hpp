#pragma once
// Why a file could not be written, in the words of the system the program runs on.

#include <QString>

namespace arena {
class WriteError;
}

namespace ui {

/// On Windows the system's own message for the Windows error behind `error`, in the user's
/// language (as Explorer and every other program there words it); elsewhere, and where Windows
/// gave no error of its own, the reason the writer gives (the C library's words).
QString systemReason(const arena::WriteError& error);

} // namespace ui
