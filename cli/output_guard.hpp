#pragma once
// The last word on a run of rtcw-arena: a report that did not reach its file or pipe (a full
// disk, a closed pipe) and a failure nothing else caught both end it with a message and exit
// status 2, never in silence.

#include <functional>
#include <ostream>

namespace cli {

/// Runs `command` and returns its exit status, unless it throws or what went to `out` or `err`
/// could not all be written: then the reason goes to `err` where it still can, prefixed
/// "rtcw-arena: ", and the status is kExitTrouble.
int runGuarded(std::ostream& out, std::ostream& err, const std::function<int()>& command);

} // namespace cli
