#pragma once
// How many threads a command may keep busy: the cores the run may use, or --jobs.

#include <string>

namespace CLI {
class App;
}

namespace cli {

/// The cores this process may run on: those of its affinity mask where the system has one, so
/// a run given two cores (taskset) starts two threads, not one for every core of the machine.
unsigned coresAvailable();

/// Declares `-j, --jobs N` (1 to 1024) on `command`, described as `what`; `jobs` stays 0 when
/// it is not given.
void addJobsOption(CLI::App& command, unsigned& jobs, const std::string& what);

/// `jobs` as given, or for 0 one for each core the run may use.
inline unsigned jobsOrCores(unsigned jobs) {
    return jobs == 0 ? coresAvailable() : jobs;
}

} // namespace cli
