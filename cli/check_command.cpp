#include "cli/check_command.hpp"

#include <optional>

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
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        checkFolder(path);
    } else if (isPk3(displayPath(path))) {
        checkPk3(path);
    } else {
        checkArenaFile(path);
    }
}

void CheckRun::checkFolder(const fs::path& folder) {
    walkFolder(
        folder,
        [this](const WalkedFolder& found) {
            for (const auto& name : found.files()) {
                const auto where = found.shownPathOf(name);
                try {
                    if (isPk3(name)) {
                        checkPk3Archive(where, Pk3Archive(found.open(name), where));
                    } else {
                        readAtMost(found.open(name), arena::kMaxArenaFileBytes, where, buffer_);
                        checkArenaBytes(where, name, buffer_);
                    }
                } catch (const ReadError& error) {
                    unreadable(error.what());
                }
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
    std::optional<Pk3Archive> pk3;
    try {
        pk3.emplace(openRegularFile(path), displayPath(path));
    } catch (const ReadError& error) {
        unreadable(error.what());
        return;
    }
    checkPk3Archive(displayPath(path), *pk3);
}

void CheckRun::checkPk3Archive(const std::string& archive, const Pk3Archive& pk3) {
    const auto& listing = pk3.listing();
    const auto found = arena::checkArchive(listing, checker_);
    for (const auto& entry : found.entries) {
        const auto where = archive + ":" + arena::displayText(listing.entries[entry.index].name);
        if (!entry.readProblem.empty()) {
            unreadable("cannot read " + where + ": " + entry.readProblem);
            continue;
        }
        files_ += entry.arenaFile ? 1 : 0;
        report(where, entry.diagnostics);
    }
    report(archive, found.archive);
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
