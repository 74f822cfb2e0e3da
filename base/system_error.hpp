#pragma once
// The system's own words for why a call failed: on Windows Windows' message for its error, in the
// user's language, as Explorer and every other program there words it; elsewhere the C library's.
// The window and rtcw-arena say a failure the same way through it.

#include <string>
#include <system_error>

namespace base {

/// Forgets the last failure, so that lastSystemError() after the next call is that call's own.
void clearSystemError();

/// The failure the C library's last call reported: on Windows the Windows error the C runtime got
/// from the system behind it (system_category()) where there was one, else its errno value
/// (generic_category()). Call clearSystemError() before the call.
std::error_code lastSystemError();

/// The words for `code`: for a Windows error on Windows, Windows' own message (FormatMessageW in
/// the thread's, the user's or the system's language, as UTF-8, without its line end); otherwise
/// the C library's (`code.message()`).
std::string systemMessage(const std::error_code& code);

} // namespace base
