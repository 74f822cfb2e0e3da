// rtcw-arena: writes and checks arena files from the command line.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"

#ifdef _WIN32
#include "cli/dropped_paths.hpp"
#include "cli/utf8_arguments.hpp"
#include "cli/windows_console.hpp"
#else
#include <unistd.h>
#endif

namespace {

bool noColorSet() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

bool dumbTerminal() {
    const char* value = std::getenv("TERM");
    return value != nullptr && std::string_view(value) == "dumb";
}

std::optional<std::string> sourceDateEpoch() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

/// Where the game's own pk3s are looked for when a pk3 is checked outside a game folder.
std::vector<std::string> gameFolders() {
    std::vector<std::string> folders;
    if (const char* given = std::getenv("RTCW_GAME_DIR"); given != nullptr && *given != '\0') {
        folders.emplace_back(given);
    }
#ifdef _WIN32
    // The retail installer's default and Steam's; the folders' own names as they ship.
    for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"}) {
        if (const char* programs = std::getenv(variable); programs != nullptr && *programs) {
            folders.push_back(std::string(programs) + "\\Return to Castle Wolfenstein\\Main");
            folders.push_back(std::string(programs) +
                              "\\Steam\\steamapps\\common\\Return to Castle "
                              "Wolfenstein\\Main");
        }
    }
#else
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.wolf/main");
    }
    // id's Linux installer's default.
    folders.emplace_back("/usr/local/games/wolfenstein/main");
#endif
    return folders;
}

#ifdef _WIN32
// makeOutBinary is a plain function; it reaches the streams of the one run through here.
cli::StandardStreams* standardStreams = nullptr;

cli::ProgramEnvironment environment(const cli::StandardStreams& streams) {
    cli::ProgramEnvironment found;
    found.outIsTerminal = streams.outShowsColour();
    found.errIsTerminal = streams.errShowsColour();
    found.noColorSet = noColorSet();
    found.dumbTerminal = dumbTerminal();
    found.makeOutBinary = [] { standardStreams->makeOutBinary(); };
    found.sourceDateEpoch = sourceDateEpoch();
    found.gameFolders = gameFolders();
    return found;
}
#else
cli::ProgramEnvironment environment() {
    cli::ProgramEnvironment found;
    found.outIsTerminal = ::isatty(1) == 1;
    found.errIsTerminal = ::isatty(2) == 1;
    found.noColorSet = noColorSet();
    found.dumbTerminal = dumbTerminal();
    found.sourceDateEpoch = sourceDateEpoch();
    found.gameFolders = gameFolders();
    return found;
}
#endif

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    const cli::Utf8Arguments arguments(argc, argv);
    const auto given = cli::withCheckForDroppedPaths(arguments.count(), arguments.values());
    cli::StandardStreams streams;
    standardStreams = &streams;
    const int status = cli::runCommandLine(static_cast<int>(given.size()), given.data(),
                                           streams.out(), streams.err(), environment(streams));
    streams.pauseWhenAloneOnConsole();
    return status;
}
#else
int main(int argc, char** argv) {
    // The streams keep buffers of their own instead of passing every piece through stdio: a
    // check prints a line for most files of a large folder.
    std::ios::sync_with_stdio(false);
    return cli::runCommandLine(argc, argv, std::cout, std::cerr, environment());
}
#endif
