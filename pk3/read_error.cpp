/*
 * Turns a failed read into an exception whose message has passed through base::displayText, while
 * the path and reason it also keeps stay unescaped by it.
 */
#include "pk3/read_error.hpp"

#include <cerrno>
#include <cstring>

#include "base/display_text.hpp"
#include "base/file_descriptor.hpp"
#include "base/system_error.hpp"

namespace pk3 {
namespace {

std::string reasonOf(ReadFault fault, std::string systemReason) {
    switch (fault) {
    case ReadFault::system:
        return systemReason;
    case ReadFault::folder:
        return std::strerror(EISDIR);
    case ReadFault::notRegularFile:
        return base::kNotRegularFile;
    case ReadFault::folderMoved:
        return "the folder was moved while it was walked";
    case ReadFault::outsideRoot:
        return systemReason;
    }
    // Reached only by a value that is none of the enumerators, as each case returns.
    return systemReason;
}

} // namespace

// The base is built before the members, so the message reads both strings before they are moved
// from.
ReadError::ReadError(std::string where, ReadFault fault, std::string systemReason)
    : std::runtime_error("cannot read " + base::displayText(where) + ": " +
                         base::displayText(reasonOf(fault, systemReason))),
      where_(std::move(where)), fault_(fault), reason_(reasonOf(fault, std::move(systemReason))) {}

ReadError ReadError::fromErrno(std::string where, int errorNumber) {
    return fromSystem(std::move(where), std::error_code(errorNumber, std::generic_category()));
}

ReadError ReadError::fromSystem(std::string where, const std::error_code& code) {
    // EISDIR from fromErrno() matches here and becomes ReadFault::folder, for which reasonOf()
    // drops the message passed below and takes strerror's.
    return ReadError(std::move(where),
                     code == std::errc::is_a_directory ? ReadFault::folder : ReadFault::system,
                     base::systemMessage(code));
}

} // namespace pk3
