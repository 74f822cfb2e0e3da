#pragma once
// `rtcw-arena check`: arena files, pk3 archives and folders held against the way the game reads
// arena files, reported compiler-style.

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "arena/arena_check.hpp"
#include "cli/pk3_reader.hpp"

namespace cli {

/// One run of checks: the arena limit of the game and the counts for the summary run across
/// every path it is given.
class CheckRun {
  public:
    /// Findings and the summary go to `report`, paths that cannot be read to `problems`.
    CheckRun(std::ostream& report, std::ostream& problems) : report_(report), problems_(problems) {}

    /// Checks an arena file, a pk3 (by its extension) or every one of those below a folder.
    void checkPath(const std::filesystem::path& path);
    /// Checks one file as arena text, whatever its name.
    void checkArenaFile(const std::filesystem::path& path);
    /// Checks a pk3 as the game reads it, as if it were the only one of its folder.
    void checkPk3(const std::filesystem::path& path);
    /// Checks every arena file and pk3 below a folder, folder by folder; an unreadable folder
    /// or file is reported and the rest is still checked.
    void checkFolder(const std::filesystem::path& folder);

    /// "N arena files checked: E errors, W warnings", and the unreadable paths if any.
    void printSummary();
    /// kExitUnreadable when a path could not be read, else kExitFailure on errors, else success.
    int exitStatus() const;

  private:
    void report(std::string_view where, const std::vector<arena::Diagnostic>& found);
    void unreadable(const std::string& message);
    void checkArenaBytes(const std::string& where, const std::string& fileName,
                         std::string_view bytes);
    /// One pk3 of a folder: its name, how messages name it, and how to open it.
    struct Pk3InFolder {
        std::string fileName;
        std::string where;
        std::function<std::unique_ptr<ArchiveBytes>()> open; // throws ReadError
    };
    /// Checks the pk3 files of one folder as the game searches them; `folder` names it.
    void checkPk3s(const std::string& folder, const std::vector<Pk3InFolder>& pk3s);

    std::ostream& report_;
    std::ostream& problems_;
    arena::ArenaChecker checker_;
    std::string buffer_; // an arena file's bytes, its room reused from file to file
    int files_ = 0, errors_ = 0, warnings_ = 0, unreadable_ = 0;
};

/// Runs `check` over `paths` and returns its exit status.
int runCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

} // namespace cli
