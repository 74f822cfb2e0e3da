#pragma once
// Findings shown the way compilers show theirs, so editors and build logs can point at them.

#include <string>
#include <string_view>

#include "arena/arena_check.hpp"

namespace cli {

/// "WHERE:LINE:COLUMN: error: MESSAGE [CODE]"; the column goes when there is none, the line too
/// for a finding about the whole file.
std::string formatDiagnostic(std::string_view where, const arena::Diagnostic& diagnostic);

} // namespace cli
