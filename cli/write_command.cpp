#include "cli/write_command.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "arena/display_text.hpp"
#include "cli/check_command.hpp"
#include "cli/exit_status.hpp"
#include "cli/file_bytes.hpp"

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
/// allowed; and a name that `check` (the window's pre-checks on these values) accepted. Nothing
/// when they may be written.
std::optional<std::string> findUsageProblem(const WriteOptions& options,
                                            const arena::CreateCheck& check) {
    for (const auto& field : kNumericFields) {
        const auto& value = options.*field.value;
        if (value.size() > field.maxDigits ||
            !std::all_of(value.begin(), value.end(), typeableInAField)) {
            return std::string(field.option) + " takes at most " + std::to_string(field.maxDigits) +
                   " digits and nothing else, not \"" + arena::displayText(value) + "\"";
        }
    }
    if (!check.accepted) {
        return "--name must not be empty or a single blank: the map needs a name";
    }
    return std::nullopt;
}

} // namespace

int runWrite(const WriteOptions& options, std::ostream& err) {
    const auto check = arena::prepareCreate(options.gameTypes, options.longName);
    if (const auto problem = findUsageProblem(options, check)) {
        err << "rtcw-arena write: " << *problem << "\nRun with --help for more information.\n";
        return kExitBadUsage;
    }
    const auto target = pathFromUtf8(options.file);
    const arena::ArenaRequest request{target,
                                      displayPath(target.filename()),
                                      options.longName,
                                      check.gameTypes,
                                      options.timeLimit,
                                      options.axisRespawnTime,
                                      options.alliedRespawnTime};
    try {
        arena::writeArenaFile(request.targetPath, arena::composeArenaText(request));
    } catch (const arena::WriteError& error) {
        err << "rtcw-arena: " << error.what() << '\n';
        return kExitFailure;
    }
    // The file stays written whatever the checker finds: the findings are advice.
    CheckRun(err, err).checkArenaFile(target);
    return kExitSuccess;
}

} // namespace cli
