/*
 * Runs a command, turns whatever it throws into a message on `err`, then flushes both streams,
 * because buffered output may fail only then; a failure at either step gives kExitTrouble.
 */
#include "cli/output_guard.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "base/display_text.hpp"
#include "base/system_error.hpp"
#include "cli/exit_status.hpp"

namespace cli {
namespace {

/// Flushes `stream`; true when everything written to it so far got through.
bool flushed(std::ostream& stream) {
    // Otherwise an errno left by an earlier call could pass for this flush's reason.
    base::clearSystemError();
    stream.flush();
    return !stream.fail();
}

std::string lastSystemReason() {
    // A stream that had already failed skips the flush, so errno can still be 0 here.
    return errno != 0 ? base::systemMessage(base::lastSystemError()) : "write error";
}

} // namespace

int runGuarded(std::ostream& out, std::ostream& err, const std::function<int()>& command) {
    int status = kExitTrouble;
    try {
        status = command();
    } catch (const std::bad_alloc&) {
        err << "rtcw-arena: out of memory\n";
    } catch (const std::exception& error) {
        err << "rtcw-arena: " << base::displayText(error.what()) << '\n';
    } catch (...) {
        err << "rtcw-arena: stopped by an unexpected failure\n";
    }
    if (!flushed(out)) {
        // Read before writing to `err`, which may change errno.
        const auto reason = lastSystemReason();
        err << "rtcw-arena: cannot write standard output: " << reason << '\n';
        status = kExitTrouble;
    }
    if (!flushed(err)) {
        status = kExitTrouble; // nowhere left to say so
    }
    return status;
}

} // namespace cli
