// RTCW Brenlow: starts into the main window; the about window's OK ends it.

#include "ui/run_program.hpp"

int main(int argc, char* argv[]) {
    return ui::runProgram(argc, argv);
}
