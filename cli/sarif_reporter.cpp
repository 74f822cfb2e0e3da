/*
 * Gathers a run's findings and unreadable paths as JSON values in memory and prints them as one
 * log when finish() is called; nothing reaches `report` before that. Each finding or unreadable
 * path first asks for its location, which registers the file, and the archive entry if there is
 * one, in a shared artifact list that results refer to by index. That list only grows, so an index
 * once handed out stays right. finish() copies the gathered lists into the run beside the rule
 * table, whose order the results' rule indexes follow.
 */
#include "cli/sarif_reporter.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/display_text.hpp"
#include "brenlow/version.hpp"
#include "game/rule_codes.hpp"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kSchema = "https://json.schemastore.org/sarif-2.1.0.json";

// Plain ASCII ranges keep the answer independent of the locale. Bytes from 0x80 up, which make up
// UTF-8's multibyte characters, are refused and so get encoded.
bool keptInUri(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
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

    // Told twice: at once as a line on `problems`, and kept as a notification for the log.
    void unreadable(const std::string& where, const std::string& reason) override {
        problems_ << "rtcw-arena: cannot read " << arena::displayText(where) << ": "
                  << arena::displayText(reason) << '\n';
        // The log gets the strings without displayText(): writing JSON escapes control characters
        // by itself. The empty entry makes `where` a file's location, never an archive entry's.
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
        // The file is registered even when the location is an entry's, because the entry needs its
        // index as parent. For a first finding in entry b.arena of a.pk3, a.pk3 becomes artifact 0
        // and b.arena artifact 1 with parentIndex 0.
        const auto fileIndex = artifact(uriOfPath(file), std::nullopt);
        if (entry.empty()) {
            return {{"uri", uriOfPath(file)}, {"index", fileIndex}};
        }
        const auto entryUri = uriOfPath(entry);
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

std::string uriOfPath(std::string_view path) {
    std::string uri;
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
        uri = "file:///" + std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            uri += '/';
        } else if (keptInUri(byte)) {
            uri += c;
        } else {
            // Room for '%', two hex digits and the closing NUL. The byte is unsigned, so it never
            // prints more than two digits: "é" in UTF-8, C3 A9, becomes %C3%A9.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

std::unique_ptr<Reporter> makeSarifReporter(std::ostream& report, std::ostream& problems,
                                            game::BuildSet checked) {
    return std::make_unique<SarifReporter>(report, problems, checked);
}

} // namespace cli
