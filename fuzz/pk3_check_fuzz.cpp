// libFuzzer target: any bytes at all, opened as a pk3 with the program's own reader and
// checked as the game reads an archive, must give findings and nothing else - no crash, no
// undefined behaviour, no hang, no read past the bytes - and every finding must say something.
// The archive is checked twice, under an ordinary name and as pak0.pk3, whose maps the game
// refuses; then every build's reader lists it and reads its entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "game/archive_check.hpp"
#include "game/arena_check.hpp"
#include "pk3/pk3_reader.hpp"

namespace {

constexpr std::size_t kEntriesRead = 64;
constexpr std::size_t kReadLimit = 8192;

/// A reader that gives up says why, in words.
std::string requireProblem(const std::optional<pk3::ArchiveProblem>& problem) {
    if (!problem || pk3::describe(*problem).empty()) {
        std::abort();
    }
    return pk3::describe(*problem);
}

/// What a reading stopped at, as the comparison of the two unzip codes takes it.
std::string wordsOf(const std::optional<pk3::ArchiveProblem>& problem) {
    return problem ? pk3::describe(*problem) : std::string();
}

void requireMessage(const game::ArchiveFinding& found) {
    if (found.diagnostic.message.empty() || found.diagnostic.code.empty() ||
        found.diagnostic.line < 0) {
        std::abort();
    }
}

/// The entries the check reads, whose reading must be alike where the archive says so.
bool isArenaFile(std::string_view name) {
    return base::endsWithIgnoringCase(name, arena::kArenaExtension);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto open = [bytes](pk3::Unzip unzip) {
        return pk3::openPk3(pk3::archiveInMemory(bytes), unzip);
    };
    game::ArchiveReport report;
    report.finding = requireMessage;
    report.unreadable = [](const game::ArchiveFinding&, const pk3::ArchiveProblem& problem) {
        if (pk3::describe(problem).empty()) {
            std::abort();
        }
    };
    report.arenaFileChecked = [] {};
    game::ArenaChecker checker;
    const auto pk3Named = [&open](std::string name) {
        game::FolderArchive archive;
        archive.fileName = std::move(name);
        archive.open = open;
        return archive;
    };
    game::checkGameFolder({pk3Named("fuzz.pk3")}, checker, report);
    game::checkGameFolder({pk3Named("pak0.pk3"), pk3Named("mp_fuzz.pk3")}, checker, report);

    // Every build's reader lists it and reads its entries; where the archive says the builds
    // read it alike, they must.
    pk3::Pk3Archive archive(pk3::archiveInMemory(bytes));
    const bool alike = archive.readsAlike(isArenaFile);
    std::string readings[2];
    for (int b = 0; b < 2; ++b) {
        const auto [reader, problem] =
            archive.reader(b == 0 ? pk3::Unzip::retail : pk3::Unzip::minizip);
        if (!reader) {
            readings[b] = requireProblem(problem);
            continue;
        }
        std::vector<std::pair<std::uint64_t, bool>> positions; // and whether an arena file
        const auto stop = reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
            readings[b] += std::string(entry.name) + '\0' + std::to_string(entry.statedSize) + ',' +
                           std::to_string(entry.compressionMethod) + '\n';
            if (positions.size() < kEntriesRead) {
                positions.push_back({entry.position, isArenaFile(entry.name)});
            }
        });
        readings[b] += "stops: " + wordsOf(stop) + '\n';
        for (const auto& [position, arena] : positions) {
            const auto read = reader->read(position, kReadLimit);
            if (read.bytes.size() > kReadLimit) {
                std::abort();
            }
            if (arena) {
                readings[b] += read.bytes + '\0' + wordsOf(read.problem) + '\n';
            }
        }
    }
    if (alike && readings[0] != readings[1]) {
        std::abort();
    }
    return 0;
}
