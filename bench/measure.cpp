// bench_measure: runs one command and prints how long it ran and its peak memory, as wait4()
// reports them, so the figures come from a launcher far smaller than any program it measures.
//
//   bench_measure [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] -- PROGRAM ARGS...
//
// Prints "NANOSECONDS MAX_RSS_KIB STATUS": the wall time from just before fork() to the end of
// wait4(), the child's ru_maxrss, and its exit status (128 + N for a signal). The command's
// standard output goes to /dev/null unless --out names a file.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void usage() {
    std::fputs("usage: bench_measure [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] "
               "-- PROGRAM ARGS...\n",
               stderr);
    std::exit(2);
}

void redirect(int descriptor, const char* path) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || ::dup2(file, descriptor) < 0) {
        std::fprintf(stderr, "bench_measure: %s: %s\n", path, std::strerror(errno));
        ::_exit(127);
    }
}

long long nanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    const char* cwd = nullptr;
    const char* out = "/dev/null";
    const char* err = nullptr;
    unsigned timeout = 60;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (first + 1 >= argc) {
            usage();
        }
        if (std::strcmp(argv[first], "--cwd") == 0) {
            cwd = argv[first + 1];
        } else if (std::strcmp(argv[first], "--out") == 0) {
            out = argv[first + 1];
        } else if (std::strcmp(argv[first], "--err") == 0) {
            err = argv[first + 1];
        } else if (std::strcmp(argv[first], "--timeout") == 0) {
            timeout = static_cast<unsigned>(std::strtoul(argv[first + 1], nullptr, 10));
        } else {
            usage();
        }
    }
    if (first + 1 >= argc) {
        usage();
    }
    const long long start = nanoseconds();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("bench_measure: fork");
        return 127;
    }
    if (child == 0) {
        redirect(STDOUT_FILENO, out);
        if (err != nullptr) {
            redirect(STDERR_FILENO, err);
        }
        if (cwd != nullptr && ::chdir(cwd) != 0) {
            std::fprintf(stderr, "bench_measure: %s: %s\n", cwd, std::strerror(errno));
            ::_exit(127);
        }
        ::alarm(timeout); // kept across exec: a command that hangs is ended
        ::execvp(argv[first + 1], argv + first + 1);
        std::fprintf(stderr, "bench_measure: %s: %s\n", argv[first + 1], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("bench_measure: wait4");
            return 127;
        }
    }
    const long long elapsed = nanoseconds() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, code);
    return 0;
}
