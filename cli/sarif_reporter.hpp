#pragma once
// The findings of a run as one SARIF 2.1.0 log, for code-scanning services and the editors that
// read it: one run of rtcw-arena, one rule for each rule code with its explanation as help, one
// result for each finding with its place and the builds it holds for.

#include <memory>
#include <ostream>

#include "cli/reporter.hpp"

namespace cli {

/// A reporter that prints the whole log to `report` at the end of the run, and each unreadable
/// path also to `problems` as a line "rtcw-arena: MESSAGE". Only findings that hold for a build of
/// `checked` are given; their builds are those among `checked`.
std::unique_ptr<Reporter> makeSarifReporter(std::ostream& report, std::ostream& problems,
                                            game::BuildSet checked);

/// `path` as a URI reference, as SARIF wants an artifact's location: `\` as `/`, a drive-letter
/// path as a file: URI, and every byte other than letters, digits, "-._~/" and ":" after a drive
/// percent-encoded.
std::string uriOfPath(std::string_view path);

} // namespace cli
