#pragma once
// The program's start-up, kept apart from main() so a benchmark can start exactly the program
// that ships and still watch its main window.

#include <functional>

class QWidget;

namespace ui {

/// Starts RTCW Brenlow and runs it until the about window's OK ends it; returns the exit status.
/// `beforeShow`, when given, receives the main window just before it is first shown.
int runProgram(int& argc, char** argv, const std::function<void(QWidget&)>& beforeShow = {});

} // namespace ui
