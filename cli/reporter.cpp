#include "cli/reporter.hpp"

#include <cstdio>
#include <iomanip>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/display_text.hpp"
#include "base/utf8.hpp"
#include "brenlow/version.hpp"
#include "cli/sarif_reporter.hpp"
#include "game/build_names.hpp"

namespace cli {
namespace {

/// The version of the JSON document's layout: raised when a field changes its meaning or goes,
/// not when one is added.
constexpr int kJsonVersion = 1;

/// The one wording of a path that could not be read.
std::string unreadableMessage(const std::string& where, const std::string& reason) {
    return "cannot read " + base::displayText(where) + ": " + base::displayText(reason);
}

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kErrorColor = "\x1b[1;31m";
constexpr std::string_view kWarningColor = "\x1b[1;35m";
constexpr std::string_view kReset = "\x1b[0m";

std::string counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

/// "retail", "retail and iortcw", "retail, iortcw and iortcw on ARM".
std::string buildLabels(game::BuildSet builds) {
    std::string labels;
    int left = builds.size();
    builds.forEach([&](game::GameBuild build) {
        --left;
        labels += std::string(game::buildLabel(build)) + (left > 1    ? ", "
                                                          : left == 1 ? " and "
                                                                      : "");
    });
    return labels;
}

/// The ids of the builds a finding holds for among those checked, for JSON.
nlohmann::ordered_json buildList(game::BuildSet builds) {
    auto list = nlohmann::ordered_json::array();
    builds.forEach([&](game::GameBuild build) { list.push_back(game::buildId(build)); });
    return list;
}

/// `name` under `key`, its characters of the system's code page as such (on Windows), and its
/// exact bytes under `key`_bytes when it is not UTF-8.
void putName(nlohmann::ordered_json& object, const std::string& key, std::string_view name) {
    object[key] = base::withCodePageCharacters(name);
    if (const auto bytes = reversibleBytes(name)) {
        object[key + "_bytes"] = *bytes;
    }
}

class GccReporter : public Reporter {
  public:
    GccReporter(std::ostream& report, std::ostream& problems, bool quiet, bool statistics,
                Coloring coloring, game::BuildSet checked)
        : report_(report), problems_(problems), quiet_(quiet), statistics_(statistics),
          coloring_(coloring), checked_(checked) {}

    void finding(std::string_view file, std::string_view entry, const game::Diagnostic& diagnostic,
                 const RelatedPlace*) override {
        report_ << formatDiagnostic(file, entry, diagnostic, coloring_, checked_) << '\n';
    }
    void unreadable(const std::string& where, const std::string& reason) override {
        problems_ << "rtcw-arena: " << unreadableMessage(where, reason) << '\n';
    }
    void finish(const Totals& totals) override {
        if (!quiet_) {
            summarize(totals);
        }
        if (statistics_) {
            for (const auto& [code, count] : totals.byCode) {
                const auto* rule = game::findRule(code);
                report_ << std::setw(6) << count << "  " << code << "  "
                        << (rule ? rule->summary : std::string_view()) << '\n';
            }
        }
    }

  private:
    void summarize(const Totals& totals) {
        report_ << counted(totals.files, "arena file") << " checked"
                << (totals.builds == game::BuildSet::all() ? ""
                                                           : " for " + buildLabels(totals.builds))
                << ": " << counted(totals.errors, "error") << ", "
                << counted(totals.warnings, "warning");
        if (totals.unreadable > 0) {
            report_ << ", " << totals.unreadable << " unreadable";
        }
        report_ << '\n';
    }

    std::ostream& report_;
    std::ostream& problems_;
    bool quiet_, statistics_;
    Coloring coloring_;
    game::BuildSet checked_;
};

/// GitHub Actions' workflow commands, one a finding: "::error file=F,line=L,col=C,title=AR106::M",
/// which the Actions log shows as an annotation on the file. A finding in an archive entry is an
/// annotation on the archive, without a line, and names the entry and its line in the message:
/// an annotation can only point at a line of a file of the repository.
class GithubReporter : public Reporter {
  public:
    GithubReporter(std::ostream& report, std::ostream& problems, game::BuildSet checked)
        : report_(report), problems_(problems), checked_(checked) {}

    void finding(std::string_view file, std::string_view entry, const game::Diagnostic& diagnostic,
                 const RelatedPlace*) override {
        report_ << "::" << (diagnostic.level == game::DiagnosticLevel::error ? "error" : "warning")
                << " file=" << property(base::displayText(file));
        std::string place;
        if (diagnostic.line > 0) {
            place = ":" + std::to_string(diagnostic.line);
            if (diagnostic.column > 0) {
                place += ":" + std::to_string(diagnostic.column);
            }
        }
        auto text = base::displayText(diagnostic.message);
        if (entry.empty() && diagnostic.line > 0) {
            report_ << ",line=" << diagnostic.line;
            if (diagnostic.column > 0) {
                report_ << ",col=" << diagnostic.column;
            }
        } else if (!entry.empty()) {
            // GitHub shows the archive as one file without lines: the entry's line goes with its
            // name into the message, as the gcc format says it.
            text = base::displayText(entry) + place + ": " + text;
        }
        text += game::buildSuffix(diagnostic.builds, checked_); // as the gcc format says it
        report_ << ",title=" << diagnostic.code << "::" << data(text) << '\n';
    }
    void unreadable(const std::string& where, const std::string& reason) override {
        const auto message = unreadableMessage(where, reason);
        problems_ << "rtcw-arena: " << message << '\n';
        report_ << "::error::" << data(message) << '\n';
    }
    void finish(const Totals&) override {}

  private:
    /// The escapes of a workflow command's message: %, CR and LF.
    static std::string data(std::string_view text) {
        std::string escaped;
        for (const char c : text) {
            escaped += c == '%' ? "%25" : c == '\r' ? "%0D" : c == '\n' ? "%0A" : std::string(1, c);
        }
        return escaped;
    }
    /// A property's value escapes ":" and "," as well.
    static std::string property(std::string_view text) {
        std::string escaped;
        for (const char c : data(text)) {
            escaped += c == ':' ? "%3A" : c == ',' ? "%2C" : std::string(1, c);
        }
        return escaped;
    }

    std::ostream& report_;
    std::ostream& problems_;
    game::BuildSet checked_;
};

/// Collects the run and prints it as one document at its end, so a reader parses it whole.
class JsonReporter : public Reporter {
  public:
    JsonReporter(std::ostream& report, std::ostream& problems, game::BuildSet checked)
        : report_(report), problems_(problems), checked_(checked) {}

    void finding(std::string_view file, std::string_view entry, const game::Diagnostic& diagnostic,
                 const RelatedPlace* related) override {
        const auto numberOrNull = [](int value) {
            return value > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
        };
        nlohmann::ordered_json found = nlohmann::ordered_json::object();
        putName(found, "file", file);
        if (entry.empty()) {
            found["entry"] = nullptr;
        } else {
            putName(found, "entry", entry);
        }
        found["line"] = numberOrNull(diagnostic.line);
        found["column"] = numberOrNull(diagnostic.column);
        found["severity"] = diagnostic.level == game::DiagnosticLevel::error ? "error" : "warning";
        found["code"] = diagnostic.code;
        found["message"] = diagnostic.message;
        found["builds"] = buildList(diagnostic.builds & checked_);
        if (related) {
            nlohmann::ordered_json other = nlohmann::ordered_json::object();
            putName(other, "file", related->file);
            if (related->entry.empty()) {
                other["entry"] = nullptr;
            } else {
                putName(other, "entry", related->entry);
            }
            other["line"] = related->line > 0 ? nlohmann::ordered_json(related->line)
                                              : nlohmann::ordered_json(nullptr);
            found["related"] = std::move(other);
        }
        findings_.push_back(std::move(found));
    }
    void unreadable(const std::string& where, const std::string& reason) override {
        problems_ << "rtcw-arena: " << unreadableMessage(where, reason) << '\n';
        nlohmann::ordered_json path = nlohmann::ordered_json::object();
        putName(path, "path", where);
        path["reason"] = reason;
        unreadable_.push_back(std::move(path));
    }
    void finish(const Totals& totals) override {
        nlohmann::ordered_json statistics = nlohmann::ordered_json::object();
        for (const auto& [code, count] : totals.byCode) {
            statistics[code] = count;
        }
        const nlohmann::ordered_json document{
            {"version", kJsonVersion},
            {"tool", {{"name", "rtcw-arena"}, {"version", brenlow::kVersion}}},
            {"builds", buildList(totals.builds)},
            {"findings", findings_},
            {"unreadable", unreadable_},
            {"totals",
             {{"files", totals.files},
              {"errors", totals.errors},
              {"warnings", totals.warnings},
              {"unreadable", totals.unreadable}}},
            {"statistics", statistics},
        };
        // Names are bytes from outside: what is not UTF-8 becomes U+FFFD rather than stop the run.
        report_ << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
    }

  private:
    std::ostream& report_;
    std::ostream& problems_;
    game::BuildSet checked_;
    nlohmann::ordered_json findings_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json unreadable_ = nlohmann::ordered_json::array();
};

} // namespace

std::optional<std::string> reversibleBytes(std::string_view name) {
    std::string kept;
    bool utf8 = true;
    for (std::size_t pos = 0; pos < name.size();) {
        const auto start = pos;
        if (base::utf8::nextCodePoint(name, pos)) {
            const auto character = name.substr(start, pos - start);
            kept += character == "\\" ? "\\\\" : std::string(character);
            continue;
        }
        utf8 = false;
        for (auto i = start; i < pos; ++i) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(name[i]));
            kept += escaped;
        }
    }
    return utf8 ? std::nullopt : std::optional<std::string>(std::move(kept));
}

std::string formatDiagnostic(std::string_view file, std::string_view entry,
                             const game::Diagnostic& diagnostic, Coloring coloring,
                             game::BuildSet checked) {
    // Paths and entry names come from outside: shown escaped, they cannot forge a line.
    std::string place = base::displayText(file);
    if (!entry.empty()) {
        place += ":" + base::displayText(entry);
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
    // Room for the whole line at once: grown piece by piece, it was allocated four times over.
    text.reserve(place.size() + diagnostic.message.size() + diagnostic.code.size() + 64);
    if (coloring == Coloring::terminal) {
        text.append(kBold).append(place).append(":").append(kReset).append(" ");
        text.append(error ? kErrorColor : kWarningColor).append(severity).append(kReset);
    } else {
        text.append(place).append(": ").append(severity);
    }
    // The checks show what they quote already; an archive's own name in a message has its turn
    // here.
    text +=
        " " + base::displayText(diagnostic.message) + game::buildSuffix(diagnostic.builds, checked);
    if (!diagnostic.code.empty()) {
        text += " [" + diagnostic.code + "]";
    }
    return text;
}

std::unique_ptr<Reporter> makeReporter(const ReportOptions& options, std::ostream& report,
                                       std::ostream& problems, Coloring coloring) {
    switch (options.format) {
    case ReportFormat::json:
        return std::make_unique<JsonReporter>(report, problems, options.builds);
    case ReportFormat::sarif:
        return makeSarifReporter(report, problems, options.builds);
    case ReportFormat::github:
        return std::make_unique<GithubReporter>(report, problems, options.builds);
    case ReportFormat::gcc:
        break;
    }
    return std::make_unique<GccReporter>(report, problems, options.quiet, options.statistics,
                                         coloring, options.builds);
}

} // namespace cli
