#include "cli/write_command.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "base/file_descriptor.hpp"
#include "base/utf8.hpp"
#include "base/utf8_path.hpp"
#include "cli/check_command.hpp"
#include "cli/exit_status.hpp"
#include "cli/protected_archive.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/replaced_file.hpp"
#include "pk3/zip_format.hpp"

namespace cli {
namespace {

struct NumericField {
    const char* option;
    const std::string WriteOptions::*value;
    std::size_t maxDigits; // the length limit of the window's edit field
};

constexpr NumericField kNumericFields[] = {
    {"--timelimit", &WriteOptions::timeLimit, arena::kTimeLimitDigits},
    {"--axis-respawn", &WriteOptions::axisRespawnTime, arena::kRespawnTimeDigits},
    {"--allied-respawn", &WriteOptions::alliedRespawnTime, arena::kRespawnTimeDigits},
};

bool typeableInAField(char c) {
    // Backspace passes the window's key filter, but it edits the field and never stands in it.
    constexpr char kBackspace = 8;
    return c != kBackspace &&
           Module1::isNumericKey(static_cast<std::int16_t>(static_cast<unsigned char>(c)));
}

/// What is wrong with the values, held against the window's fields: digits only, at most
/// kTimeLimitDigits for the time limit and kRespawnTimeDigits for each respawn time, empty
/// allowed; and a map name where it is needed. Nothing when they may be written.
std::optional<std::string> findUsageProblem(const WriteOptions& options) {
    for (const auto& field : kNumericFields) {
        const auto& value = options.*field.value;
        if (value.size() > field.maxDigits ||
            !std::all_of(value.begin(), value.end(), typeableInAField)) {
            return std::string(field.option) + " takes at most " + std::to_string(field.maxDigits) +
                   " digits and nothing else, not \"" + base::displayText(value) + "\"";
        }
    }
    if (options.file == "-" && options.map.empty()) {
        return "writing to standard output (-) needs --map: there is no file name to take the map "
               "name from";
    }
    if (options.file != "-" && !options.map.empty()) {
        return "--map is for writing to standard output (-) only: a file's map name is its own "
               "name less \".arena\"";
    }
    return std::nullopt;
}

/// How many bytes of a file are read at a time while it is looked at before it is replaced.
constexpr std::size_t kBytesLookedAt = 65536;

/// Why what the file at `target` holds is no arena text: a zip (such as the map's pk3), or a NUL
/// byte anywhere in it, which no text holds. Read a part at a time, so a large file costs no
/// more memory than a small one.
std::optional<std::string> whyNoArenaText(const std::filesystem::path& target) {
    try {
        const auto file = pk3::openRegularFile(target);
        const auto shown = base::displayPath(target);
        std::string room;
        for (bool first = true;; first = false) {
            const auto part = pk3::readAtMost(file, kBytesLookedAt, shown, room);
            if (part.empty()) {
                return std::nullopt;
            }
            if (first && pk3::zip::startsAsZip(part)) {
                return std::string("it is a zip archive (a pk3?), not arena text");
            }
            if (part.find('\0') != std::string_view::npos) {
                return std::string("it holds a NUL byte, which arena text does not");
            }
        }
    } catch (const pk3::ReadError& error) {
        return "what it holds cannot be looked at (" + error.reason() + ")";
    }
}

/// Why the file that writing to `given` replaces (`target`: the file a symbolic link leads to)
/// is not to be replaced: it is there and is not plainly an arena file, by its name (not ending
/// in ".arena", in any letter case, which the menu would not list anyway) or by what it holds;
/// or it has other names (hard links), which would keep the old bytes while this one got the
/// new. Nothing when no file is there, or the writer refuses it itself (a folder, a device).
std::optional<std::string> whyNotReplaced(const std::filesystem::path& given,
                                          const std::filesystem::path& target) {
    const auto kind = base::fileKindAt(target);
    if (!kind || *kind != base::FileKind::Regular) {
        return std::nullopt;
    }
    // A link is judged by the file it leads to, and says so.
    const auto through =
        target == given
            ? std::string()
            : "it is a symbolic link to " + base::displayText(base::displayPath(target)) + ", and ";
    if (!base::endsWithIgnoringCase(base::displayPath(target.filename()), arena::kArenaExtension)) {
        return through + "its name does not end in \".arena\", so it is no arena file";
    }
    if (const auto links = pk3::hardLinkCount(target); links && *links > 1) {
        return through + "it has " + std::to_string(*links) +
               " names (hard links); the others would keep the old bytes";
    }
    if (const auto reason = whyNoArenaText(target)) {
        return through + *reason;
    }
    return std::nullopt;
}

/// Where the value of `key` starts in arena text: its line and the column of its first
/// character in the code page's bytes; line 0 when the text has no such line.
std::pair<int, int> valuePlace(std::string_view text, std::string_view key) {
    int line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const auto end = std::min(text.find('\n', start), text.size());
        const auto content = text.substr(start, end - start);
        if (content.starts_with(key) && content.size() > key.size() &&
            content[key.size()] == '\t') {
            const auto quote = content.find('"');
            return {line, quote == content.npos ? 0 : static_cast<int>(quote) + 2};
        }
        start = end + 1;
    }
    return {0, 0};
}

/// A warning for each character of the map name and the display name that the code page the
/// file is written in cannot hold, and that the file therefore holds as '?'.
std::vector<game::Diagnostic> charactersLost(std::string_view text,
                                             const arena::ArenaRequest& request) {
    std::vector<game::Diagnostic> found;
    const std::pair<std::string_view, std::string> values[] = {
        {"map", arena::mapNameFromFileTitle(request.fileTitle)},
        {"longname", request.longName},
    };
    for (const auto& [key, value] : values) {
        const auto [line, column] = valuePlace(text, key);
        for (const auto& character : arena::charactersOutsideCodePage(value)) {
            std::size_t pos = 0;
            const auto codePoint = base::utf8::nextCodePoint(character, pos);
            char number[16] = "";
            if (codePoint) {
                std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(*codePoint));
            }
            const auto at = value.find(character);
            const auto before = static_cast<int>(arena::toAnsiCodePage(value.substr(0, at)).size());
            found.push_back(game::finding(
                game::rule("AR221"), line,
                std::string(key) + ": " +
                    (codePoint ? "\"" + base::displayText(character) + "\" (" + number + ")"
                               : "the bytes \"" + base::displayText(character) +
                                     "\", which are no UTF-8,") +
                    " cannot be written in the file's code page (" + arena::codePageName() +
                    "), so the file holds \"?\" in its place",
                column == 0 ? 0 : column + before));
        }
    }
    return found;
}

std::string upToDigits(std::string_view what, std::size_t digits) {
    return std::string(what) + ", up to " + std::to_string(digits) + " digits";
}

/// Why nothing is written: the usage, an empty name, or a file that is never replaced or not
/// without --force; said on standard error, and the status returned. Nothing when the file may
/// be written.
std::optional<int> refusal(const WriteOptions& options, const arena::CreateCheck& check,
                           std::ostream& err) {
    if (const auto problem = findUsageProblem(options)) {
        err << "rtcw-arena write: " << *problem << ". See 'rtcw-arena write --help'.\n";
        return kExitBadUsage;
    }
    if (!check.accepted) {
        // The window's own words for the same mistake: the entry rules are one set.
        err << "rtcw-arena write: " << arena::kNameMissingMessage
            << " (--name is empty or a single blank); nothing written.\n";
        return kExitFailure;
    }
    if (options.file == "-") {
        return std::nullopt;
    }
    const auto target = base::pathFromUtf8(options.file);
    std::filesystem::path replaced;
    try {
        replaced = pk3::replacedTarget(target);
    } catch (const base::WriteError& error) {
        err << "rtcw-arena: " << error.what() << '\n';
        return kExitFailure;
    }
    if (const auto reason = whyNeverReplaced(replaced, {})) {
        err << "rtcw-arena write: not replacing " << base::displayText(options.file) << ": "
            << *reason << "; nothing written, whatever the flags.\n";
        return kExitFailure;
    }
    if (const auto reason = options.force ? std::nullopt : whyNotReplaced(target, replaced)) {
        err << "rtcw-arena write: not replacing " << base::displayText(options.file) << ": "
            << *reason << "; nothing written. --force replaces it all the same.\n";
        return kExitFailure;
    }
    return std::nullopt;
}

/// Writes `text` to standard output, or to its file: a new file beside the old, renamed over
/// it when whole, so that the old one is never cut short and a name that is a link keeps
/// leading to the file. False, said on standard error, when it cannot be written.
bool writeText(const arena::ArenaRequest& request, const std::string& text, bool toStandardOutput,
               CommandContext& context) {
    if (toStandardOutput) {
        if (context.environment.makeOutBinary) {
            context.environment.makeOutBinary();
        }
        context.out << arena::arenaFileBytes(text);
        return true;
    }
    try {
        pk3::ReplacedFile file(request.targetPath);
        file.write(arena::arenaFileBytes(text));
        file.commit();
    } catch (const base::WriteError& error) {
        context.err << "rtcw-arena: " << error.what() << '\n';
        return false;
    }
    return true;
}

/// The file written, checked as check checks one, its findings on standard error; the status
/// they give.
int checkWritten(const WriteOptions& options, const arena::ArenaRequest& request,
                 const std::string& text, bool toStandardOutput, CommandContext& context) {
    // The file stays written whatever the checker finds: the findings are advice, on standard
    // error, as standard output may hold the file itself.
    auto& err = context.err;
    auto report = options.report;
    report.quiet = true; // the one file written needs no count
    const auto reporter = makeReporter(report, err, err,
                                       coloringFor(report.color, context.environment.errIsTerminal,
                                                   context.environment.colorRefused()));
    CheckRun run(*reporter, {report.ignored.begin(), report.ignored.end()}, report.builds);
    run.report(toStandardOutput ? "<stdout>" : base::displayPath(request.targetPath), {},
               charactersLost(text, request));
    if (toStandardOutput) {
        run.checkArenaBytes("<stdout>", {}, arena::arenaFileBytes(text));
    } else {
        run.checkArenaFile(request.targetPath);
    }
    run.finish();
    // Written either way, as the window's Create writes it; but a build script must not take a
    // file the game misreads for a good one.
    return run.exitStatus(options.report.strict);
}

int runWrite(const WriteOptions& options, CommandContext& context) {
    const auto check = arena::prepareCreate(options.gameTypes, options.longName);
    if (const auto status = refusal(options, check, context.err)) {
        return *status;
    }
    const bool toStandardOutput = options.file == "-";
    const auto target = base::pathFromUtf8(options.file);
    const arena::ArenaRequest request{target,
                                      toStandardOutput ? options.map
                                                       : base::displayPath(target.filename()),
                                      options.longName,
                                      check.gameTypes,
                                      options.timeLimit,
                                      options.axisRespawnTime,
                                      options.alliedRespawnTime};
    const auto text = arena::composeArenaText(request);
    if (!writeText(request, text, toStandardOutput, context)) {
        return kExitFailure;
    }
    // A script that left out --name gets the window's start name, which is no map's: said on
    // standard error, beside the findings (a report in JSON or SARIF holds findings alone).
    if (!options.nameGiven && options.report.format == ReportFormat::gcc) {
        context.err << "rtcw-arena write: no --name given: wrote the display name \""
                    << base::displayText(options.longName) << "\", the window's start value\n";
    }
    return checkWritten(options, request, text, toStandardOutput, context);
}

} // namespace

void addWriteCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<WriteOptions>();
    auto* command = app.add_subcommand(
        "write", "Write an arena file, byte for byte as the window's Create does");
    auto* name = command->add_option("--name", options->longName, "The map's display name")
                     ->capture_default_str();
    command->add_flag("--multiplayer", options->gameTypes.multiplayer,
                      "Offer Multiplayer (the default when no game type is given)");
    command->add_flag("--stopwatch", options->gameTypes.stopwatch, "Offer Stopwatch");
    command->add_flag("--checkpoint", options->gameTypes.checkpoint, "Offer Checkpoint");
    command
        ->add_option("--timelimit", options->timeLimit,
                     upToDigits("Round time limit", arena::kTimeLimitDigits))
        ->type_name("N")
        ->capture_default_str();
    command
        ->add_option("--axis-respawn", options->axisRespawnTime,
                     upToDigits("Axis respawn time", arena::kRespawnTimeDigits))
        ->type_name("N")
        ->capture_default_str();
    command
        ->add_option("--allied-respawn", options->alliedRespawnTime,
                     upToDigits("Allied respawn time", arena::kRespawnTimeDigits))
        ->type_name("N")
        ->capture_default_str();
    command
        ->add_option("--map", options->map,
                     "The map name when writing to standard output (FILE -), which has no file "
                     "name to take it from")
        ->type_name("NAME");
    command
        ->add_option("FILE", options->file,
                     "The arena file to write, its name less \".arena\" being the map name; - "
                     "for standard output")
        ->type_name("")
        ->required();
    command->add_flag("--force", options->force,
                      "Replace FILE even when it is no arena file (its name does not end in "
                      "\".arena\", or it holds a zip or a NUL byte) or has other names (hard "
                      "links)");
    addReportOptions(*command, options->report, SummaryLine::none);
    command->callback([options, name, &context] {
        options->nameGiven = name->count() > 0;
        context.run = [options, &context] { return runWrite(*options, context); };
    });
}

} // namespace cli
