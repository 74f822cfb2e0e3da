#include "cli/check_command.hpp"

#include <memory>

#include "arena/archive_check.hpp"
#include "arena/display_text.hpp"
#include "cli/diagnostic_format.hpp"
#include "cli/exit_status.hpp"
#include "cli/file_bytes.hpp"
#include "cli/folder_walk.hpp"
#include "cli/opened_file.hpp"
#include "cli/pk3_reader.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;
using arena::Diagnostic;
using arena::DiagnosticLevel;

std::string counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string fileNameOf(const fs::path& path) {
    return displayPath(path.filename());
}

} // namespace

void CheckRun::report(std::string_view where, const std::vector<Diagnostic>& found) {
    for (const auto& diagnostic : found) {
        // Paths and entry names come from outside: shown escaped, they cannot forge a line.
        report_ << formatDiagnostic(arena::displayText(where), diagnostic) << '\n';
        ++(diagnostic.level == DiagnosticLevel::error ? errors_ : warnings_);
    }
}

void CheckRun::unreadable(const std::string& message) {
    problems_ << "rtcw-arena: " << arena::displayText(message) << '\n';
    ++unreadable_;
}

void CheckRun::checkPath(const fs::path& path) {
    const int filesBefore = files_, unreadableBefore = unreadable_;
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        checkFolder(path);
    } else if (isPk3(displayPath(path))) {
        checkPk3(path);
    } else {
        checkArenaFile(path);
    }
    // A quiet "0 arena files checked" would pass an input the menu shows nothing from.
    if (files_ == filesBefore && unreadable_ == unreadableBefore) {
        report(displayPath(path),
               {arena::finding(arena::rule("AR316"), 0,
                               "holds no arena file the game lists (scripts/*.arena in a pk3, "
                               "or a .arena file); the menu shows no map from it")});
    }
}

void CheckRun::checkFolder(const fs::path& folder) {
    walkFolder(
        folder,
        [this](const WalkedFolder& found) {
            // The folder's pk3 files are one game folder, searched in the game's order.
            std::vector<Pk3InFolder> pk3s;
            for (const auto& name : found.files()) {
                const auto where = found.shownPathOf(name);
                if (isPk3(name)) {
                    pk3s.push_back({name, where, [&found, name, where] {
                                        return archiveFile(found.open(name), where);
                                    }});
                    continue;
                }
                try {
                    readAtMost(found.open(name), arena::kMaxArenaFileBytes, where, buffer_);
                    checkArenaBytes(where, name, buffer_);
                } catch (const ReadError& error) {
                    unreadable(error.what());
                }
            }
            if (!pk3s.empty()) {
                checkPk3s(displayPath(found.path()), pk3s);
            }
        },
        [this](const ReadError& error) { unreadable(error.what()); });
}

void CheckRun::checkArenaFile(const fs::path& path) {
    std::string bytes;
    try {
        bytes = readAtMost(path, arena::kMaxArenaFileBytes);
    } catch (const ReadError& error) {
        unreadable(error.what());
        return;
    }
    checkArenaBytes(displayPath(path), fileNameOf(path), bytes);
}

void CheckRun::checkArenaBytes(const std::string& where, const std::string& fileName,
                               std::string_view bytes) {
    ++files_;
    report(where, checker_.check(bytes, {fileName, std::nullopt}));
}

void CheckRun::checkPk3(const fs::path& path) {
    checkPk3s(displayPath(path.parent_path()),
              {{displayPath(path.filename()), displayPath(path),
                [path] { return archiveFile(openRegularFile(path), displayPath(path)); }}});
}

void CheckRun::checkPk3s(const std::string& folder, const std::vector<Pk3InFolder>& pk3s) {
    std::vector<arena::FolderArchive> archives;
    for (const auto& pk3 : pk3s) {
        archives.push_back({pk3.fileName, [&pk3](std::string& problem) {
                                try {
                                    return openPk3(pk3.open(), problem);
                                } catch (const ReadError& error) {
                                    problem = error.what();
                                    return std::unique_ptr<arena::ArchiveReader>();
                                }
                            }});
    }
    const auto where = [&](const arena::ArchiveFinding& finding) {
        if (!finding.archive) {
            return folder;
        }
        const auto& archive = pk3s[*finding.archive].where;
        return finding.entry.empty() ? archive : archive + ":" + finding.entry;
    };
    arena::ArchiveReport sink;
    sink.finding = [&](const arena::ArchiveFinding& finding) {
        report(where(finding), {finding.diagnostic});
    };
    sink.unreadable = [&](const arena::ArchiveFinding& finding, const std::string& problem) {
        // A file that cannot be opened says so in its own words ("cannot read PATH: ...").
        unreadable(problem.starts_with("cannot read ")
                       ? problem
                       : "cannot read " + where(finding) + ": " + problem);
    };
    sink.arenaFileChecked = [&] { ++files_; };
    arena::checkGameFolder(archives, checker_, sink);
}

void CheckRun::printSummary() {
    report_ << counted(files_, "arena file") << " checked: " << counted(errors_, "error") << ", "
            << counted(warnings_, "warning");
    if (unreadable_ > 0) {
        report_ << ", " << unreadable_ << " unreadable";
    }
    report_ << '\n';
}

int CheckRun::exitStatus() const {
    if (unreadable_ > 0) {
        return kExitUnreadable;
    }
    return errors_ > 0 ? kExitFailure : kExitSuccess;
}

int runCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    CheckRun run(out, err);
    for (const auto& path : paths) {
        run.checkPath(pathFromUtf8(path));
    }
    run.printSummary();
    return run.exitStatus();
}

} // namespace cli
