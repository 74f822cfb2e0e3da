#pragma once
// The ANSI code page arena files are written in on this system. The tests' expected bytes are
// Windows-1252's: the code page everywhere but Windows, and Windows' own on English and Western
// European systems (Wine's as well, under an English or the C locale).

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

inline unsigned ansiCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    return 1252;
#endif
}

} // namespace testsupport
