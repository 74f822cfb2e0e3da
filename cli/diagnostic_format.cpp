#include "cli/diagnostic_format.hpp"

namespace cli {

std::string formatDiagnostic(std::string_view where, const arena::Diagnostic& diagnostic) {
    std::string text(where);
    if (diagnostic.line > 0) {
        text += ":" + std::to_string(diagnostic.line);
    }
    text += diagnostic.level == arena::DiagnosticLevel::error ? ": error: " : ": warning: ";
    text += diagnostic.message;
    return text;
}

} // namespace cli
