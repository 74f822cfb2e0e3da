// RTCW Brenlow as it ships, ended once its main window is first painted: what a start-up costs.

#include "bench/startup/first_paint_exit.hpp"
#include "ui/run_program.hpp"

int main(int argc, char* argv[]) {
    return ui::runProgram(argc, argv, exitAfterFirstPaint);
}
