#include "cli/sarif_reporter.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/display_text.hpp"
#include "brenlow/version.hpp"
#include "game/build_names.hpp"
#include "game/rule_codes.hpp"
#include "game/rule_explanations.hpp"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kSchema = "https://json.schemastore.org/sarif-2.1.0.json";

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// `text` percent-encoded but for RFC 3986's unreserved bytes, with each `separator` as `/`.
std::string percentEncoded(std::string_view text, char separator) {
    std::string encoded;
    for (const char c : text) {
        if (c == separator) {
            encoded += '/';
        } else if (isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                   c == '~') {
            encoded += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            encoded += escaped;
        }
    }
    return encoded;
}

/// An archive entry's name as a URI relative to its archive. The game reads `\\` in an entry's
/// name as `/`, as it does in its own paths.
std::string uriOfEntry(std::string_view entry) {
    std::string name(entry);
    std::replace(name.begin(), name.end(), '\\', '/');
    return percentEncoded(name, '/');
}

std::string_view levelName(game::DiagnosticLevel level) {
    return level == game::DiagnosticLevel::error ? "error" : "warning";
}

/// The rule's help: its explanation, as `rtcw-arena explain` prints it.
std::string helpText(const game::RuleExplanation& text) {
    return "What the game does: " + std::string(text.gameDoes) +
           "\nWhat the map maker sees: " + std::string(text.seen) +
           "\nHow to fix it: " + std::string(text.fix) + "\nExample, the mistake and its fix:\n" +
           std::string(text.before) + "\n" + std::string(text.after);
}

// One entry for each element of kRuleCodes, in the table's order and with none skipped, because
// ruleIndex() gives positions in that table as positions in this array.
Json rules() {
    auto all = Json::array();
    for (const auto& rule : game::kRuleCodes) {
        Json described{{"id", rule.code},
                       {"shortDescription", {{"text", rule.summary}}},
                       {"defaultConfiguration", {{"level", levelName(rule.level)}}}};
        // A rule without an explanation keeps its entry, with summary and level only; leaving it
        // out would shift the index of every later rule.
        if (const auto* text = game::findExplanation(rule.code)) {
            described["fullDescription"] = {{"text", text->gameDoes}};
            described["help"] = {{"text", helpText(*text)}};
        }
        all.push_back(std::move(described));
    }
    return all;
}

// The place of `code` in kRuleCodes, counted from 0: the third code gives 2, the index of the
// third entry rules() writes.
std::size_t ruleIndex(std::string_view code) {
    for (std::size_t i = 0; i < std::size(game::kRuleCodes); ++i) {
        if (game::kRuleCodes[i].code == code) {
            return i;
        }
    }
    return 0;
}

class SarifReporter : public Reporter {
  public:
    SarifReporter(std::ostream& report, std::ostream& problems, game::BuildSet checked)
        : report_(report), problems_(problems), checked_(checked) {}

    void finding(std::string_view file, std::string_view entry, const game::Diagnostic& diagnostic,
                 const RelatedPlace* related) override {
        Json physical{{"artifactLocation", location(file, entry)}};
        // SARIF counts lines from 1, so a line of 0 means the finding has no place within the file
        // and the whole region is left out. A column is given only together with a line.
        if (diagnostic.line > 0) {
            physical["region"] = {{"startLine", diagnostic.line}};
            if (diagnostic.column > 0) {
                physical["region"]["startColumn"] = diagnostic.column;
            }
        }
        // Builds the finding holds for but this run did not check are left out.
        auto builds = Json::array();
        (diagnostic.builds & checked_).forEach([&](game::GameBuild build) {
            builds.push_back(game::buildId(build));
        });
        // Json::array() is spelled out for the locations because a bare brace list of pairs that
        // start with a string would become an object.
        Json result{{"ruleId", diagnostic.code},
                    {"ruleIndex", ruleIndex(diagnostic.code)},
                    {"level", levelName(diagnostic.level)},
                    {"message", {{"text", diagnostic.message}}},
                    {"locations", Json::array({{{"physicalLocation", physical}}})},
                    {"properties", {{"builds", builds}}}};
        if (related) {
            Json other{{"artifactLocation", location(related->file, related->entry)}};
            if (related->line > 0) {
                other["region"] = {{"startLine", related->line}};
            }
            // A result has at most one related location here, so its id can be the constant 0.
            result["relatedLocations"] = Json::array({{{"id", 0}, {"physicalLocation", other}}});
        }
        results_.push_back(std::move(result));
    }

    void unreadable(const std::string& where, const std::string& reason) override {
        problems_ << "rtcw-arena: cannot read " << base::displayText(where) << ": "
                  << base::displayText(reason) << '\n';
        notifications_.push_back(
            {{"level", "error"},
             {"message", {{"text", "cannot read " + where + ": " + reason}}},
             {"locations",
              Json::array({{{"physicalLocation", {{"artifactLocation", location(where, {})}}}}})}});
    }

    // Must come after the last finding() and unreadable(), since what they add later would be
    // missing from the printed log.
    void finish(const Totals& totals) override {
        auto builds = Json::array();
        totals.builds.forEach(
            [&](game::GameBuild build) { builds.push_back(game::buildId(build)); });
        // Only unreadable paths make the execution unsuccessful; findings, even errors, do not.
        // The semantic version needs three parts, so major 1 and minor 4 would give "1.4.0".
        Json run{{"tool",
                  {{"driver",
                    {{"name", "rtcw-arena"},
                     {"version", brenlow::kVersion},
                     {"semanticVersion", std::to_string(brenlow::kVersionMajor) + "." +
                                             std::to_string(brenlow::kVersionMinor) + ".0"},
                     {"rules", rules()}}}}},
                 {"invocations", Json::array({{{"executionSuccessful", totals.unreadable == 0},
                                               {"toolExecutionNotifications", notifications_}}})},
                 {"artifacts", artifacts_},
                 {"results", results_},
                 {"properties", {{"builds", builds}}}};
        const Json log{{"$schema", kSchema}, {"version", "2.1.0"}, {"runs", Json::array({run})}};
        // Names are bytes from outside: what is not UTF-8 becomes U+FFFD rather than stop the run.
        report_ << log.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    }

  private:
    /// The artifact of a file, or of an entry of an archive: an entry is an artifact of its own
    /// whose parent is the archive, as SARIF nests the files of a zip.
    Json location(std::string_view file, std::string_view entry) {
        const auto fileIndex = artifact(uriOfPath(file), std::nullopt);
        if (entry.empty()) {
            return {{"uri", uriOfPath(file)}, {"index", fileIndex}};
        }
        const auto entryUri = uriOfEntry(entry);
        return {{"uri", entryUri}, {"index", artifact(entryUri, fileIndex)}};
    }

    // The index of the artifact with this URI and parent, added when first met. The parent is part
    // of the key, so entries of the same name in two archives stay two artifacts; -1 stands for no
    // parent, as no index is negative.
    std::size_t artifact(const std::string& uri, std::optional<std::size_t> parent) {
        const auto key = std::make_pair(parent ? static_cast<long long>(*parent) : -1LL, uri);
        // The size before the push below is the index the new artifact will get, so map and array
        // must grow together.
        const auto [known, added] = artifactIndex_.try_emplace(key, artifacts_.size());
        if (added) {
            Json described{{"location", {{"uri", uri}}}};
            if (parent) {
                described["parentIndex"] = *parent;
            }
            artifacts_.push_back(std::move(described));
        }
        return known->second;
    }

    // Both streams are held by reference and must outlive the reporter.
    std::ostream& report_;
    std::ostream& problems_;
    game::BuildSet checked_;
    Json results_ = Json::array();
    Json notifications_ = Json::array();
    Json artifacts_ = Json::array();
    std::map<std::pair<long long, std::string>, std::size_t> artifactIndex_;
};

} // namespace

std::string uriOfPath(std::string_view path, PathStyle style) {
    if (style == PathStyle::posix) {
        // `\` and `:` are bytes of a name here: percent-encoded, `c::d` cannot pass for a drive
        // nor `a:b` for a scheme.
        return path.starts_with('/') ? "file://" + percentEncoded(path, '/')
                                     : percentEncoded(path, '/');
    }
    std::string windows(path);
    std::replace(windows.begin(), windows.end(), '/', '\\');
    std::string_view rest = windows;
    // \\?\C:\x and \\?\UNC\server\share\x are the long forms of C:\x and \\server\share\x.
    bool unc = false;
    if (rest.starts_with("\\\\?\\UNC\\")) {
        rest.remove_prefix(8);
        unc = true;
    } else if (rest.starts_with("\\\\?\\")) {
        rest.remove_prefix(4);
    } else if (rest.starts_with("\\\\")) {
        rest.remove_prefix(2);
        unc = true;
    }
    if (unc) {
        // The server is the URI's host, the share the first segment of its path.
        const auto server = rest.substr(0, rest.find('\\'));
        rest.remove_prefix(server.size());
        return "file://" + percentEncoded(server, '\0') + percentEncoded(rest, '\\');
    }
    if (rest.size() >= 3 && isAsciiLetter(rest[0]) && rest[1] == ':' && rest[2] == '\\') {
        return "file:///" + std::string(rest.substr(0, 2)) + percentEncoded(rest.substr(2), '\\');
    }
    // Relative, or rooted on the current drive: a relative reference either way. A drive's own
    // folder (C:x) has no URI; with its colon encoded it names the file from the current folder.
    return percentEncoded(rest, '\\');
}

std::unique_ptr<Reporter> makeSarifReporter(std::ostream& report, std::ostream& problems,
                                            game::BuildSet checked) {
    return std::make_unique<SarifReporter>(report, problems, checked);
}

} // namespace cli
