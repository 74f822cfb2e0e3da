#pragma once
// The exit statuses of rtcw-arena, one set shared by its commands.

namespace cli {

/// Written, or checked without errors.
inline constexpr int kExitSuccess = 0;
/// `write`: the file could not be written. `check`: errors were found.
inline constexpr int kExitFailure = 1;
/// Bad usage, or (`check`) a path that cannot be read.
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitUnreadable = 2;
/// Output that could not be written (a full disk, a closed pipe), or a failure that stopped the
/// run, such as running out of memory.
inline constexpr int kExitTrouble = 2;

/// The status of a run that read everything it was given, by its findings: a failure for any
/// error, and under --strict for any warning too.
constexpr int findingsExitStatus(int errors, int warnings, bool strict) {
    return errors > 0 || (strict && warnings > 0) ? kExitFailure : kExitSuccess;
}

} // namespace cli
