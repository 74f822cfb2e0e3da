#pragma once
// The Windows shell's "Open" behind QtShell on Windows: the bare call, without Qt, so a Windows
// build without the window program compiles and tests it too.

#include <windows.h>

#include <string>

namespace Module1 {

/// Asks the shell to open `ansiDocument` (in the ANSI code page) with the program the user has
/// chosen for it, on behalf of `owner` (may be null); `showCommand` is how that program's window
/// appears (1: a normal window). True when the shell took it on, false when it refused (no such
/// file, no program for it).
bool shellExecuteOpen(HWND owner, const std::string& ansiDocument, int showCommand);

} // namespace Module1
