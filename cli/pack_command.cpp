#include "cli/pack_command.hpp"
#include "cli/jobs.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "base/file_descriptor.hpp"
#include "base/utf8.hpp"
#include "base/utf8_path.hpp"
#include "cli/arena_sources.hpp"
#include "cli/check_command.hpp"
#include "cli/exit_status.hpp"
#include "cli/pack_check.hpp"
#include "cli/pack_report.hpp"
#include "cli/protected_archive.hpp"
#include "cli/report_options.hpp"
#include "cli/reporter.hpp"
#include "cli/root_folder.hpp"
#include "game/game_paths.hpp"
#include "game/map_pack.hpp"
#include "game/misplaced_files.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/pk3_reader.hpp"
#include "pk3/pk3_writer.hpp"
#include "pk3/read_error.hpp"
#include "pk3/replaced_file.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

/// The largest file that goes into a pk3: a zip without Zip64 holds no more.
constexpr std::size_t kMaxEntryBytes = 0xffffffffu;
/// The most entries a zip without Zip64 counts (16 bits).
constexpr std::size_t kMaxZipEntries = 0xffff;
/// The count of entries from which the retail build's unzip code reads the count as negative
/// (unzlocal_getShort's sign) and FS_LoadZipFile's tables go wrong.
constexpr std::size_t kRetailEntries = 0x8000;

struct PackOptions {
    std::string map;
    std::string output;
    bool dryRun = false;
    bool force = false;
    unsigned jobs = 0; // 0: one for each core the run may use
    ReportOptions report;
};

/// What stops a run before it packs anything: said once, on standard error, with status 2.
class CannotPack : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// What is wrong with a name that goes into the archive as it is: bytes that are no UTF-8, or
/// a control character (a line end, an escape). Nothing for a name any tool shows as it is.
std::optional<std::string> nameProblem(std::string_view name) {
    for (std::size_t pos = 0; pos < name.size();) {
        const auto start = pos;
        const auto codePoint = base::utf8::nextCodePoint(name, pos);
        if (!codePoint) {
            return "holds bytes that are no UTF-8 (\"" +
                   base::displayText(name.substr(start, pos - start)) + "\")";
        }
        if (*codePoint < 0x20 || (*codePoint >= 0x7f && *codePoint < 0xa0)) {
            char number[8];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(*codePoint));
            return "holds the control character " + std::string(number);
        }
    }
    return std::nullopt;
}

/// The zip time of every entry: SOURCE_DATE_EPOCH when it is set, else the first the format
/// holds, so the same files give the same archive on any day.
pk3::ZipTime entryTime(const std::optional<std::string>& sourceDateEpoch) {
    if (!sourceDateEpoch) {
        return {};
    }
    std::int64_t seconds = 0;
    const auto& text = *sourceDateEpoch;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw CannotPack("SOURCE_DATE_EPOCH is \"" + base::displayText(text) +
                         "\", not a number of seconds since 1970");
    }
    return pk3::zipTimeOf(seconds);
}

class PackRun {
  public:
    PackRun(const PackOptions& options, CommandContext& context)
        : options_(options), context_(context) {}

    int run() {
        try {
            locate();
            if (!options_.dryRun) {
                guardOutput();
            }
            time_ = entryTime(context_.environment.sourceDateEpoch);
            std::vector<std::string> notes;
            root_.emplace(rootPath_.empty() ? fs::path(".") : rootPath_, map_, outputInRoot(),
                          notes);
            for (const auto& note : notes) {
                context_.err << "rtcw-arena pack: " << base::displayText(note) << '\n';
            }
            plan_ = game::planMapPack(map_, root_->view());
            notes.clear();
            root_->noteProblems(notes, otherArchives_);
            for (const auto& note : notes) {
                context_.err << "rtcw-arena pack: " << base::displayText(note) << '\n';
            }
            keepPlanFindings();
            written_ = !options_.dryRun && !hasErrors() && !unmakeable_;
            if (written_) {
                write();
            }
            // An archive past a limit cannot be made, or cannot be read by the build the limit
            // is of, nor held in memory to be checked: its finding says why, once, even when
            // that build is left out.
            if (!limitPassed_) {
                checkResult();
            }
        } catch (const CannotPack& problem) {
            context_.err << "rtcw-arena pack: " << problem.what() << '\n';
            return kExitBadUsage;
        } catch (const pk3::ReadError& error) {
            context_.err << "rtcw-arena pack: " << error.what() << '\n';
            return kExitUnreadable;
        } catch (const base::WriteError& error) {
            context_.err << "rtcw-arena pack: " << error.what() << '\n';
            return kExitTrouble;
        }
        report();
        if (!problems_.empty()) {
            return kExitUnreadable;
        }
        return findingsExitStatus(errors_, warnings_, options_.report.strict);
    }

  private:
    void report() {
        PackOutcome outcome;
        outcome.map = map_;
        outcome.root = rootPath_;
        outcome.output = outputShown_;
        outcome.state = written_          ? PackOutput::written
                        : options_.dryRun ? PackOutput::dryRun
                                          : PackOutput::notWritten;
        outcome.bytes = bytes_;
        outcome.findings = std::move(findings_);
        outcome.unreadable = problems_;
        outcome.errors = errors_;
        outcome.warnings = warnings_;
        reportPack(outcome, plan_, options_.report, context_);
    }

    /// The map, its root (the folder above its maps/ folder) and the archive to make.
    void locate() {
        const auto bsp = base::pathFromUtf8(options_.map);
        const auto shown = base::displayText(options_.map);
        if (!base::endsWithIgnoringCase(base::displayPath(bsp.filename()), ".bsp")) {
            throw CannotPack("'" + shown +
                             "' is no .bsp file; pack takes the map's .bsp, e.g. "
                             "main/maps/beach.bsp");
        }
        const auto kind = base::fileKindAt(bsp);
        if (!kind) {
            throw pk3::ReadError::fromErrno(options_.map, ENOENT);
        }
        if (*kind != base::FileKind::Regular) {
            throw pk3::ReadError(options_.map, *kind == base::FileKind::Folder
                                                   ? pk3::ReadFault::folder
                                                   : pk3::ReadFault::notRegularFile);
        }
        auto folder = bsp.parent_path();
        if (!base::equalsIgnoringCase(base::displayPath(folder.filename()), "maps")) {
            // "beach.bsp" or "./beach.bsp" from inside maps/: the folder it names is there.
            folder = fs::absolute(bsp).lexically_normal().parent_path();
        }
        if (!base::equalsIgnoringCase(base::displayPath(folder.filename()), "maps")) {
            throw CannotPack("'" + shown +
                             "' is not in a maps/ folder; the game loads a map "
                             "from maps/, and pack takes the folder above it as the game folder "
                             "(main/, or a folder laid out like it)");
        }
        rootPath_ = folder.parent_path();
        rootShown_ = rootPath_.empty() ? std::string() : base::displayPath(rootPath_ / "");
        const auto fileName = base::displayPath(bsp.filename());
        map_ = fileName.substr(0, fileName.size() - 4);
        output_ = options_.output.empty() ? base::pathFromUtf8(map_ + ".pk3")
                                          : base::pathFromUtf8(options_.output);
        outputShown_ = base::displayPath(output_);
        if (!base::endsWithIgnoringCase(base::displayPath(output_.filename()), ".pk3")) {
            throw CannotPack("'" + base::displayText(outputShown_) +
                             "' does not end in .pk3; the game loads no other archive");
        }
    }

    /// An existing file is replaced only when pack made it, or --force says so.
    void guardOutput() const {
        if (const auto reason = whyNeverReplaced(output_, map_)) {
            throw CannotPack("not writing " + base::displayText(outputShown_) + ": " + *reason +
                             "; whatever the flags, name another -o");
        }
        const auto kind = base::fileKindAt(output_);
        if (!kind) {
            return;
        }
        if (*kind != base::FileKind::Regular) {
            throw CannotPack(
                "cannot write " + base::displayText(outputShown_) + ": " +
                (*kind == base::FileKind::Folder ? std::strerror(EISDIR) : base::kNotRegularFile));
        }
        if (!options_.force && !pk3::endsWithZipComment(output_, pk3::kPackComment)) {
            throw CannotPack(base::displayText(outputShown_) +
                             " exists and is no pk3 made by rtcw-arena pack; --force replaces "
                             "it");
        }
    }

    // Compares the two folders and not the output, which may not exist yet. An empty path means
    // the current folder and is replaced by ".", so maps/beach.bsp with the default output finds
    // beach.pk3 in the root. If the output's folder does not exist, the comparison fails and the
    // result is empty.
    std::optional<fs::path> outputInRoot() const {
        std::error_code error;
        const auto root = rootPath_.empty() ? fs::path(".") : rootPath_;
        const auto folder = output_.parent_path().empty() ? fs::path(".") : output_.parent_path();
        if (fs::equivalent(folder, root, error)) {
            return output_;
        }
        return std::nullopt;
    }

    // A finding is dropped when its code was asked to be ignored, or when none of the builds it
    // concerns is among those reported on.
    bool ignored(const game::Diagnostic& diagnostic) const {
        const auto& codes = options_.report.ignored;
        return std::find(codes.begin(), codes.end(), diagnostic.code) != codes.end() ||
               (diagnostic.builds & options_.report.builds).empty();
    }

    void keep(std::string file, std::string entry, const game::Diagnostic& diagnostic) {
        if (ignored(diagnostic)) {
            return;
        }
        auto shown =
            formatDiagnostic(file, entry, diagnostic, Coloring::plain, options_.report.builds);
        if (!seen_.insert(std::move(shown)).second) {
            return; // the same finding from the check alone and in the root's order
        }
        ++(diagnostic.level == game::DiagnosticLevel::error ? errors_ : warnings_);
        findings_.push_back({std::move(file), std::move(entry), diagnostic});
    }

    void keepPlanFindings() {
        for (const auto& found : plan_.findings) {
            keep(shownBelowRoot(found.file), {}, found.diagnostic);
        }
        // The game passes over such a pk3 (FS_LoadZipFile finds no zip directory), as pack
        // does: the release is made all the same, and a file the map finds only there is
        // missing from it already.
        for (const auto& other : otherArchives_) {
            auto diagnostic = game::misplaced::otherArchiveFinding(other.kind);
            diagnostic.level = game::DiagnosticLevel::warning;
            keep(shownBelowRoot(other.pk3), {}, diagnostic);
        }
        // A file reached through a link that leads out of the root would publish whatever the
        // link names (a folder from someone else can carry such links): it is refused here, at
        // planning time, and again when the file is read for the archive.
        for (const auto& file : plan_.packed) {
            if (const auto problem = nameProblem(file.name)) {
                keep(shownBelowRoot(file.name), {},
                     game::finding(game::rule("AR433"), 0,
                                   "the name " + *problem +
                                       ": zip tools and the game's console show it garbled or "
                                       "not at all; rename the file (and what names it) in "
                                       "plain letters"));
            }
            const auto loose = root_->inspect(file.name);
            if (loose.outside) {
                keep(shownBelowRoot(file.name), {},
                     game::finding(game::rule("AR430"), 0,
                                   file.name + " (" + file.usedBy +
                                       "): " + loose.outside->reason() +
                                       "; pack takes nothing from outside the root"));
            }
            if (loose.size && *loose.size > kMaxEntryBytes) {
                keepLimit(game::finding(game::rule("AR431"), 0,
                                        file.name + " (" + file.usedBy + ") holds " +
                                            std::to_string(*loose.size) +
                                            " bytes; a pk3 without Zip64 holds no file of 4 GiB "
                                            "or more"),
                          LimitOf::zipFormat);
            }
        }
        keepEntryLimits();
        // What check says of the archive (AR316), said before it is written: a map the menu
        // does not list is no release.
        const bool listed = std::any_of(plan_.packed.begin(), plan_.packed.end(), [](auto& file) {
            return game::paths::listedArenaName(file.name).has_value();
        });
        if (!listed) {
            keep(outputShown_, {}, noListedArena());
        }
    }

    /// Whose limit the plan passes: the zip format's without Zip64 (no archive can hold the
    /// plan, whatever the builds) or one build's loading of it.
    enum class LimitOf { zipFormat, build };

    /// A limit of the archive's format or of a build's loading of it that the plan passes.
    void keepLimit(game::Diagnostic diagnostic, LimitOf limit) {
        unmakeable_ = unmakeable_ || limit == LimitOf::zipFormat;
        limitPassed_ = true;
        keep(shownBelowRoot("maps/" + map_ + ".bsp"), {}, diagnostic);
    }

    /// The count of entries, known from the plan, held against what the zip format without
    /// Zip64 holds and what each build loads, before anything is written.
    void keepEntryLimits() {
        const auto entries = plan_.packed.size();
        const auto count = std::to_string(entries) + " files would go in";
        if (entries > kMaxZipEntries) {
            keepLimit(game::finding(game::rule("AR431"), 0,
                                    count + "; a pk3 without Zip64 holds at most 65535 entries "
                                            "(and the retail build loads fewer than 32768)"),
                      LimitOf::zipFormat);
        } else if (entries >= kRetailEntries) {
            // The count is read as a signed 16-bit number by the retail build's unzip code.
            auto retail = game::finding(game::rule("AR431"), 0,
                                        count + "; the retail build reads an entry count of 32768 "
                                                "or more as negative and crashes loading the "
                                                "pk3 (FS_LoadZipFile)");
            retail.builds = game::BuildSet{game::GameBuild::retail};
            keepLimit(retail, LimitOf::build);
        }
    }

    bool hasErrors() const { return errors_ > 0; }

    void write() {
        pk3::ReplacedFile file(output_);
        const auto jobs = jobsOrCores(options_.jobs);
        pk3::Pk3Writer writer([&file](std::string_view bytes) { file.write(bytes); }, time_, jobs);
        try {
            for (const auto& packed : plan_.packed) {
                writer.add(packed.name, root_->readLoose(packed.name, kMaxEntryBytes));
            }
            writer.finish();
        } catch (const std::length_error&) {
            throw base::WriteError(output_, "the files take more than the 4 GB a pk3 holds");
        }
        file.commit();
        bytes_ = writer.bytesWritten();
    }

    /// The archive checked as `check` checks it; only what concerns the archive is kept.
    void checkResult() {
        auto checked = checkArchive(*root_, plan_, {output_, outputShown_, written_}, rootShown_);
        for (const auto& found : checked.findings) {
            keep(found.file, found.entry, found.diagnostic);
        }
        for (auto& problem : checked.unreadable) {
            problems_.push_back(std::move(problem));
        }
    }

    /// A path below the root as messages show paths: with the system's own separators.
    std::string shownBelowRoot(std::string_view name) const {
        return base::displayPath(rootPath_ / base::pathFromUtf8(name));
    }

    const PackOptions& options_;
    CommandContext& context_;
    std::string map_;
    fs::path rootPath_, output_;
    std::string rootShown_, outputShown_;
    pk3::ZipTime time_;
    std::optional<RootFolder> root_;
    game::PackPlan plan_;
    std::vector<RootFolder::OtherArchive> otherArchives_;
    bool written_ = false;
    std::uint64_t bytes_ = 0;
    std::vector<PlacedFinding> findings_;
    std::set<std::string> seen_;
    std::vector<std::string> problems_;
    int errors_ = 0, warnings_ = 0;
    bool limitPassed_ = false; // a limit of the format or of a build kept as a finding
    bool unmakeable_ = false;  // one of the format itself: no archive can be made
};

} // namespace

void addPackCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<PackOptions>();
    auto* command = app.add_subcommand(
        "pack", "Make a map's release pk3 from the files its .bsp uses, and check it");
    command
        ->add_option("MAP", options->map,
                     "The map's .bsp in a maps/ folder; the folder above is the game folder "
                     "(main/) whose pk3 files hold the stock content")
        ->type_name("")
        ->required();
    command->add_option("-o,--output", options->output, "The pk3 to write (default: MAP.pk3 here)")
        ->type_name("OUT.pk3");
    command->add_flag("--dry-run", options->dryRun,
                      "List what would go in and what stays out; write nothing");
    command->add_flag("--force", options->force,
                      "Replace an existing OUT that is no pk3 made by pack");
    addJobsOption(*command, options->jobs,
                  "Deflate on N threads (default: one for each core); the archive is the same "
                  "for any N");
    addReportOptions(*command, options->report, SummaryLine::printed);
    command->callback([options, &context] {
        context.run = [options, &context] { return PackRun(*options, context).run(); };
    });
}

} // namespace cli
