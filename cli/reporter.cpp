#include "cli/reporter.hpp"

#include <vector>

#include <nlohmann/json.hpp>

#include "arena/display_text.hpp"

namespace cli {
namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kErrorColor = "\x1b[1;31m";
constexpr std::string_view kWarningColor = "\x1b[1;35m";
constexpr std::string_view kReset = "\x1b[0m";

std::string counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

class GccReporter : public Reporter {
  public:
    GccReporter(std::ostream& report, std::ostream& problems, bool quiet, bool colored)
        : report_(report), problems_(problems), quiet_(quiet), colored_(colored) {}

    void finding(std::string_view file, std::string_view entry,
                 const game::Diagnostic& diagnostic) override {
        report_ << formatDiagnostic(file, entry, diagnostic, colored_) << '\n';
    }
    void unreadable(const std::string& message) override {
        problems_ << "rtcw-arena: " << arena::displayText(message) << '\n';
    }
    void finish(const Totals& totals) override {
        if (quiet_) {
            return;
        }
        report_ << counted(totals.files, "arena file")
                << " checked: " << counted(totals.errors, "error") << ", "
                << counted(totals.warnings, "warning");
        if (totals.unreadable > 0) {
            report_ << ", " << totals.unreadable << " unreadable";
        }
        report_ << '\n';
    }

  private:
    std::ostream& report_;
    std::ostream& problems_;
    bool quiet_, colored_;
};

/// Collects the run and prints it as one document at its end, so a reader parses it whole.
class JsonReporter : public Reporter {
  public:
    JsonReporter(std::ostream& report, std::ostream& problems)
        : report_(report), problems_(problems) {}

    void finding(std::string_view file, std::string_view entry,
                 const game::Diagnostic& diagnostic) override {
        const auto numberOrNull = [](int value) {
            return value > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
        };
        findings_.push_back({
            {"file", file},
            {"entry",
             entry.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(entry)},
            {"line", numberOrNull(diagnostic.line)},
            {"column", numberOrNull(diagnostic.column)},
            {"severity", diagnostic.level == game::DiagnosticLevel::error ? "error" : "warning"},
            {"code", diagnostic.code},
            {"message", diagnostic.message},
        });
    }
    void unreadable(const std::string& message) override {
        problems_ << "rtcw-arena: " << arena::displayText(message) << '\n';
        unreadable_.push_back(message);
    }
    void finish(const Totals& totals) override {
        const nlohmann::ordered_json document{
            {"findings", findings_},
            {"unreadable", unreadable_},
            {"totals",
             {{"files", totals.files},
              {"errors", totals.errors},
              {"warnings", totals.warnings},
              {"unreadable", totals.unreadable}}},
        };
        // Names are bytes from outside: what is not UTF-8 becomes U+FFFD rather than stop the run.
        report_ << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
    }

  private:
    std::ostream& report_;
    std::ostream& problems_;
    nlohmann::ordered_json findings_ = nlohmann::ordered_json::array();
    std::vector<std::string> unreadable_;
};

} // namespace

std::string formatDiagnostic(std::string_view file, std::string_view entry,
                             const game::Diagnostic& diagnostic, bool colored) {
    // Paths and entry names come from outside: shown escaped, they cannot forge a line.
    std::string place = arena::displayText(file);
    if (!entry.empty()) {
        place += ":" + arena::displayText(entry);
    }
    if (diagnostic.line > 0) {
        place += ":" + std::to_string(diagnostic.line);
        if (diagnostic.column > 0) {
            place += ":" + std::to_string(diagnostic.column);
        }
    }
    const bool error = diagnostic.level == game::DiagnosticLevel::error;
    const std::string_view severity = error ? "error:" : "warning:";
    std::string text;
    if (colored) {
        text.append(kBold).append(place).append(":").append(kReset).append(" ");
        text.append(error ? kErrorColor : kWarningColor).append(severity).append(kReset);
    } else {
        text.append(place).append(": ").append(severity);
    }
    // The checks show what they quote already; an archive's own name in a message has its turn
    // here.
    text += " " + arena::displayText(diagnostic.message);
    if (!diagnostic.code.empty()) {
        text += " [" + diagnostic.code + "]";
    }
    return text;
}

std::unique_ptr<Reporter> makeReporter(const ReportOptions& options, std::ostream& report,
                                       std::ostream& problems, bool colored) {
    if (options.format == ReportFormat::json) {
        return std::make_unique<JsonReporter>(report, problems);
    }
    return std::make_unique<GccReporter>(report, problems, options.quiet, colored);
}

} // namespace cli
