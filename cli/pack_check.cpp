#include "cli/pack_check.hpp"

#include "base/utf8_path.hpp"
#include "cli/check_command.hpp"
#include "cli/reporter.hpp"
#include "game/game_paths.hpp"
#include "pk3/opened_file.hpp"
#include "pk3/pk3_reader.hpp"
#include "pk3/pk3_writer.hpp"
#include "pk3/read_error.hpp"

namespace cli {
namespace {

namespace fs = std::filesystem;

/// The archive as the plan would make it, for a check that writes nothing: every name that goes
/// in, the arena files with their bytes (the only entries whose bytes the check reads) and the
/// rest empty, stored in memory.
std::string listingArchive(const RootFolder& root, const game::PackPlan& plan) {
    std::string bytes;
    pk3::Pk3Writer writer([&bytes](std::string_view part) { bytes += part; }, {});
    for (const auto& file : plan.packed) {
        const bool arena = game::paths::listedArenaName(file.name).has_value();
        std::string bytes;
        if (arena) {
            std::string room;
            bytes = pk3::readAtMost(root.openLoose(file.name), game::kMaxArenaFileBytes,
                                    base::displayPath(root.pathOf(file.name)), room);
        }
        writer.add(file.name, bytes);
    }
    writer.finish();
    return bytes;
}

/// Keeps what a check finds, for the pack's own report.
class KeptFindings final : public Reporter {
  public:
    void finding(std::string_view file, std::string_view entry, const game::Diagnostic& diagnostic,
                 const RelatedPlace*) override {
        kept.push_back({std::string(file), std::string(entry), diagnostic});
    }
    /// A file (or an archive's entry, "path:entry") that could not be read, and why.
    struct Unreadable {
        std::string where, reason;
        bool isOf(const std::string& file) const {
            return where == file || (where.starts_with(file) && where[file.size()] == ':');
        }
        std::string what() const {
            return pk3::ReadError(where, pk3::ReadFault::system, reason).what();
        }
    };
    void unreadable(const std::string& where, const std::string& reason) override {
        problems.push_back({where, reason});
    }
    void finish(const Totals&) override {}

    std::vector<PlacedFinding> kept;
    std::vector<Unreadable> problems;
};

CheckRun::Pk3InFolder pk3At(const fs::path& path) {
    return {base::displayPath(path.filename()), base::displayPath(path), [path] {
                return pk3::archiveFile(pk3::openRegularFile(path), base::displayPath(path));
            }};
}

/// Keeps of `check` what is about `archive` itself, or one of its entries.
void keepOf(const KeptFindings& check, const std::string& archive, ArchiveCheck& kept) {
    for (const auto& found : check.kept) {
        if (found.file == archive) {
            kept.findings.push_back(found);
        }
    }
    for (const auto& problem : check.problems) {
        if (problem.isOf(archive)) {
            kept.unreadable.push_back(problem.what());
        }
    }
}

} // namespace

ArchiveCheck checkArchive(const RootFolder& root, const game::PackPlan& plan,
                          const MadeArchive& archive, const std::string& rootShown) {
    const auto listing = archive.written ? std::string() : listingArchive(root, plan);
    const auto made = [&]() -> CheckRun::Pk3InFolder {
        if (archive.written) {
            return pk3At(archive.path);
        }
        return {base::displayPath(archive.path.filename()), archive.shown,
                [&listing] { return pk3::archiveInMemory(listing); }};
    };
    KeptFindings alone, inOrder;
    {
        CheckRun run(alone);
        run.setMapFiles(CheckRun::MapFiles::alreadyFollowed);
        run.checkPk3s(base::displayPath(archive.path.parent_path()), {made()});
    }
    {
        CheckRun run(inOrder);
        run.setMapFiles(CheckRun::MapFiles::alreadyFollowed);
        std::vector<CheckRun::Pk3InFolder> pk3s;
        for (const auto& path : root.pk3Paths()) {
            std::error_code error;
            if (!fs::equivalent(path, archive.path, error)) {
                pk3s.push_back(pk3At(path));
            }
        }
        pk3s.push_back(made());
        run.checkPk3s(rootShown, pk3s);
    }
    ArchiveCheck kept;
    keepOf(alone, archive.shown, kept);
    keepOf(inOrder, archive.shown, kept);
    return kept;
}

} // namespace cli
