// bench_measure: runs one command and prints how long it ran and its peak memory, as wait4()
// reports them, so the figures come from a launcher far smaller than any program it measures.
//
//   bench_measure [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] -- PROGRAM ARGS...
//
// Prints "NANOSECONDS MAX_RSS_KIB STATUS": the wall time from just before fork() to the end of
// wait4(), the child's ru_maxrss, and its exit status (128 + N for a signal). The command's
// standard output goes to /dev/null unless --out names a file.

#include "bench/launch.hpp"

int main(int argc, char** argv) {
    const auto launch = bench::parseLaunch(argc, argv);
    const long long started = bench::nanoseconds();
    const pid_t child = bench::start(launch);
    if (child < 0) {
        std::perror("bench_measure: fork");
        return 127;
    }
    int code = 0;
    rusage usage{};
    if (bench::finish(child, 0, code, usage) < 0) {
        std::perror("bench_measure: wait4");
        return 127;
    }
    const long long elapsed = bench::nanoseconds() - started;
    std::printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, code);
    return 0;
}
