#pragma once
// Why a file could not be written, in the words of the system the program runs on.

#include <QString>

namespace base {
class WriteError;
}

namespace ui {

/// The reason the writer gives: on Windows the system's own message for the Windows error behind
/// `error`, in the user's language (as Explorer and every other program there words it), as
/// rtcw-arena says it too; elsewhere, and where Windows gave no error of its own, the C library's
/// words (base/system_error.hpp).
QString systemReason(const base::WriteError& error);

} // namespace ui
