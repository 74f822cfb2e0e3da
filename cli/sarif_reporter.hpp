#pragma once
// The findings of a run as one SARIF 2.1.0 log, for code-scanning services and the editors that
// read it: one run of rtcw-arena, one rule for each rule code with its explanation as help, one
// result for each finding with its place and the builds it holds for.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/reporter.hpp"

namespace cli {

/// A reporter that prints the whole log to `report` at the end of the run, and each unreadable
/// path also to `problems` as a line "rtcw-arena: MESSAGE". Only findings that hold for a build of
/// `checked` are given; their builds are those among `checked`.
std::unique_ptr<Reporter> makeSarifReporter(std::ostream& report, std::ostream& problems,
                                            game::BuildSet checked);

/// How a path is read: by POSIX's rules (`/` its only separator; `\` and `:` are bytes of a name)
/// or by Windows' (`\` and `/` separate; drive letters, UNC names, and their `\\?\` forms).
enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::posix;
#endif

/// `path` as a URI reference, as SARIF wants an artifact's location (RFC 8089): an absolute path
/// as a file: URI (`file:///C:/x`, `file://server/share/x`, `file:///tmp/x`), a relative one as a
/// relative reference with `/` separators; every byte but RFC 3986's unreserved ones (letters,
/// digits, "-._~") percent-encoded in names.
std::string uriOfPath(std::string_view path, PathStyle style = kNativePathStyle);

} // namespace cli
