#include "cli/command_line.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "brenlow/version.hpp"
#include "cli/check_command.hpp"
#include "cli/exit_status.hpp"
#include "cli/output_guard.hpp"
#include "cli/write_command.hpp"

namespace cli {

namespace {

std::string upToDigits(std::string_view what, std::size_t digits) {
    return std::string(what) + ", up to " + std::to_string(digits) + " digits";
}

int parseAndRun(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Writes the arena file of an RTCW multiplayer map, and checks arena files the way "
                 "the game reads them.",
                 "rtcw-arena"};
    app.set_version_flag("--version", std::string("rtcw-arena ") + brenlow::kVersion);
    app.require_subcommand(1);

    WriteOptions write;
    auto* writeCommand = app.add_subcommand(
        "write", "Write an arena file, byte for byte as the window's Create does");
    writeCommand->add_option("--name", write.longName, "The map's display name")
        ->capture_default_str();
    writeCommand->add_flag("--multiplayer", write.gameTypes.multiplayer,
                           "Offer Multiplayer (the default when no game type is given)");
    writeCommand->add_flag("--stopwatch", write.gameTypes.stopwatch, "Offer Stopwatch");
    writeCommand->add_flag("--checkpoint", write.gameTypes.checkpoint, "Offer Checkpoint");
    writeCommand
        ->add_option("--timelimit", write.timeLimit,
                     upToDigits("Round time limit", arena::kTimeLimitDigits))
        ->type_name("N")
        ->capture_default_str();
    writeCommand
        ->add_option("--axis-respawn", write.axisRespawnTime,
                     upToDigits("Axis respawn time", arena::kRespawnTimeDigits))
        ->type_name("N")
        ->capture_default_str();
    writeCommand
        ->add_option("--allied-respawn", write.alliedRespawnTime,
                     upToDigits("Allied respawn time", arena::kRespawnTimeDigits))
        ->type_name("N")
        ->capture_default_str();
    writeCommand
        ->add_option("FILE", write.file,
                     "The arena file to write; its name less \".arena\" is the map name")
        ->type_name("")
        ->required();

    std::vector<std::string> paths;
    auto* checkCommand = app.add_subcommand(
        "check", "Check arena files, pk3 archives and folders the way the game reads them");
    checkCommand
        ->add_option("PATH", paths,
                     "An .arena file, a .pk3, or a folder (every .arena and .pk3 below it)")
        ->type_name("")
        ->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return status == 0 ? kExitSuccess : kExitBadUsage;
    }
    if (writeCommand->parsed()) {
        return runWrite(write, err);
    }
    return runCheck(paths, out, err);
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    return runGuarded(out, err, [&] { return parseAndRun(argc, argv, out, err); });
}

} // namespace cli
