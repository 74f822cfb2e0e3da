/*
 * Builds a finding's text by appending to the place only the parts the finding has.
 */
#include "cli/diagnostic_format.hpp"

namespace cli {

std::string formatDiagnostic(std::string_view where, const arena::Diagnostic& diagnostic) {
    std::string text(where);
    if (diagnostic.line > 0) {
        text += ":" + std::to_string(diagnostic.line);
        if (diagnostic.column > 0) {
            text += ":" + std::to_string(diagnostic.column);
        }
    }
    text += diagnostic.level == arena::DiagnosticLevel::error ? ": error: " : ": warning: ";
    text += diagnostic.message;
    if (!diagnostic.code.empty()) {
        text += " [" + diagnostic.code + "]";
    }
    return text;
}

} // namespace cli
