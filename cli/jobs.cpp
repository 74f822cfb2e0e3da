/*
 * Counts the cores usable for the default thread number and declares the option that overrides it.
 */
#include "cli/jobs.hpp"

#include <algorithm>
#include <thread>

#include <CLI/CLI.hpp>

#ifdef __linux__
#include <sched.h>
#endif

namespace cli {

unsigned coresAvailable() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    }
#endif
    // Also reached when the affinity call fails; hardware_concurrency() may return 0, hence the 1.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void addJobsOption(CLI::App& command, unsigned& jobs, const std::string& what) {
    command.add_option("-j,--jobs", jobs, what)->type_name("N")->check(CLI::Range(1u, 1024u));
}

} // namespace cli
