#pragma once
// What the benchmark launchers share: their command line, starting the command measured with
// its output redirected, and waiting for its end with its resource usage. Linux only.
//
//   LAUNCHER [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] -- PROGRAM ARGS...

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

struct Launch {
    const char* cwd = nullptr;
    const char* out = "/dev/null";
    const char* err = nullptr;
    unsigned timeout = 60;
    char** argv = nullptr; // the command, ended by a null pointer
};

[[noreturn]] inline void usage(const char* launcher) {
    std::fprintf(stderr,
                 "usage: %s [--cwd DIR] [--out FILE] [--err FILE] [--timeout SECONDS] "
                 "-- PROGRAM ARGS...\n",
                 launcher);
    std::exit(2);
}

inline Launch parseLaunch(int argc, char** argv) {
    Launch launch;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; first += 2) {
        if (first + 1 >= argc) {
            usage(argv[0]);
        }
        if (std::strcmp(argv[first], "--cwd") == 0) {
            launch.cwd = argv[first + 1];
        } else if (std::strcmp(argv[first], "--out") == 0) {
            launch.out = argv[first + 1];
        } else if (std::strcmp(argv[first], "--err") == 0) {
            launch.err = argv[first + 1];
        } else if (std::strcmp(argv[first], "--timeout") == 0) {
            launch.timeout = static_cast<unsigned>(std::strtoul(argv[first + 1], nullptr, 10));
        } else {
            usage(argv[0]);
        }
    }
    if (first + 1 >= argc) {
        usage(argv[0]);
    }
    launch.argv = argv + first + 1;
    return launch;
}

inline long long nanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

inline void redirect(int descriptor, const char* path) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || ::dup2(file, descriptor) < 0) {
        std::fprintf(stderr, "launcher: %s: %s\n", path, std::strerror(errno));
        ::_exit(127);
    }
}

/// Forks and runs the command; returns its process, or -1 when it could not be started.
inline pid_t start(const Launch& launch) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    redirect(STDOUT_FILENO, launch.out);
    if (launch.err != nullptr) {
        redirect(STDERR_FILENO, launch.err);
    }
    if (launch.cwd != nullptr && ::chdir(launch.cwd) != 0) {
        std::fprintf(stderr, "launcher: %s: %s\n", launch.cwd, std::strerror(errno));
        ::_exit(127);
    }
    ::alarm(launch.timeout); // kept across exec: a command that hangs is ended
    ::execvp(launch.argv[0], launch.argv);
    std::fprintf(stderr, "launcher: %s: %s\n", launch.argv[0], std::strerror(errno));
    ::_exit(127);
}

/// Waits for the child (not at all with WNOHANG in `options`, then 0 when it still runs);
/// returns the child, or -1, and its exit status (128 + N for a signal) and usage.
inline pid_t finish(pid_t child, int options, int& code, rusage& usage) {
    int status = 0;
    pid_t ended;
    while ((ended = ::wait4(child, &status, options, &usage)) < 0 && errno == EINTR) {
    }
    if (ended > 0) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return ended;
}

} // namespace bench
