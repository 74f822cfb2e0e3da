#include "cli/command_line.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/ascii_case.hpp"
#include "base/display_text.hpp"
#include "brenlow/version.hpp"
#include "cli/check_command.hpp"
#include "cli/exit_status.hpp"
#include "cli/explain_command.hpp"
#include "cli/output_guard.hpp"
#include "cli/pack_command.hpp"
#include "cli/write_command.hpp"
#include "game/closest_name.hpp"

namespace cli {
namespace {

constexpr std::string_view kProgram = "rtcw-arena";

/// "rtcw-arena" or "rtcw-arena write": whom a usage message is from and whose --help helps.
std::string voiceOf(const CLI::App* command) {
    return command == nullptr || command->get_parent() == nullptr
               ? std::string(kProgram)
               : std::string(kProgram) + " " + command->get_name();
}

std::string seeHelp(const CLI::App* command) {
    return " See '" + voiceOf(command) + " --help'.";
}

std::string didYouMean(std::string_view typed, const std::vector<std::string>& names) {
    const auto closest = game::closestName(typed, names);
    return closest ? "; did you mean '" + *closest + "'?" : ".";
}

std::vector<std::string> commandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const auto* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(command->get_name());
    }
    return names;
}

std::vector<std::string> longOptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const auto* option : command.get_options()) {
        for (const auto& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    return names;
}

std::string notACommand(const CLI::App& app, std::string_view typed) {
    return std::string(kProgram) + ": '" + base::displayText(typed) + "' is not a command" +
           didYouMean(typed, commandNames(app)) + seeHelp(nullptr);
}

/// What to say of the first argument `command` could not place: an unknown command, an unknown
/// option with the closest one it has, or one argument too many.
std::string unplacedArgument(const CLI::App& app, const CLI::App* command,
                             const std::string& argument) {
    if (command == nullptr && !argument.starts_with('-')) {
        return notACommand(app, argument);
    }
    const auto& owner = command ? *command : app;
    if (argument.starts_with('-') && argument != "-") {
        const auto name = argument.substr(0, argument.find('='));
        return voiceOf(command) + ": '" + base::displayText(name) + "' is not an option" +
               didYouMean(name, longOptionNames(owner)) + seeHelp(command);
    }
    return voiceOf(command) + ": unexpected argument '" + base::displayText(argument) + "'." +
           seeHelp(command);
}

/// The command given on the command line, or null for none.
const CLI::App* givenCommand(const CLI::App& app) {
    const auto given = app.get_subcommands();
    return given.empty() ? nullptr : given.front();
}

std::string lowerFirst(std::string text) {
    // "Could not ..." becomes "could not ...", but an abbreviation such as "INI" stays.
    if (!text.empty() && (text.size() < 2 || text[1] > 'Z')) {
        text[0] = base::toLowerAscii(text[0]);
    }
    return text;
}

/// Every command's options that take a value, by their long names ("--name").
std::set<std::string> optionsTakingAValue(const CLI::App& app) {
    std::set<std::string> names;
    for (const auto* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        for (const auto* option : command->get_options()) {
            if (option->get_items_expected_max() > 0) {
                for (const auto& name : option->get_lnames()) {
                    names.insert("--" + name);
                }
            }
        }
    }
    return names;
}

/// The arguments as CLI11 takes them, last first. `--name=` is an empty value to a shell user,
/// as in `--name="$UNSET"`, where CLI11 would take the next word as the value: it is handed on
/// as the option and an empty word. Nothing after `--` is an option.
std::vector<std::string> argumentsToParse(int argc, const char* const* argv,
                                          const std::set<std::string>& valueOptions) {
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        optionsEnded = optionsEnded || argument == "--";
        if (!optionsEnded && argument.ends_with('=') &&
            valueOptions.contains(std::string(argument.substr(0, argument.size() - 1)))) {
            arguments.emplace_back(argument.substr(0, argument.size() - 1));
            arguments.emplace_back();
        } else {
            arguments.emplace_back(argument);
        }
    }
    std::reverse(arguments.begin(), arguments.end());
    return arguments;
}

/// What the arguments `command` could not place hold, less the `--` that ended its options
/// (CLI11 keeps it there).
std::vector<std::string> unplacedOf(const CLI::App& command) {
    auto unplaced = command.remaining();
    if (const auto mark = std::find(unplaced.begin(), unplaced.end(), "--");
        mark != unplaced.end()) {
        unplaced.erase(mark);
    }
    return unplaced;
}

/// The names of the commands for a message: "write, check or help".
std::string listOfCommands(const CLI::App& app) {
    const auto names = commandNames(app);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

/// `rtcw-arena help [COMMAND]`: the same text as `--help` of the program or of COMMAND.
void addHelpCommand(CLI::App& app, CommandContext& context) {
    auto command = std::make_shared<std::string>();
    auto* help = app.add_subcommand("help", "Print this help, or the help of COMMAND");
    help->add_option("COMMAND", *command, "The command to describe")->type_name("");
    help->callback([&app, command, &context] {
        context.run = [&app, command, &context] {
            // Through the formatter, as --help prints it: help() would describe `help` itself.
            if (command->empty()) {
                context.out << app.get_formatter()->make_help(&app, std::string(kProgram),
                                                              CLI::AppFormatMode::Normal);
                return kExitSuccess;
            }
            for (const auto* known : app.get_subcommands([](const CLI::App*) { return true; })) {
                if (known->get_name() == *command) {
                    context.out << known->get_formatter()->make_help(known, voiceOf(known),
                                                                     CLI::AppFormatMode::Normal);
                    return kExitSuccess;
                }
            }
            context.err << notACommand(app, *command) << '\n';
            return kExitBadUsage;
        };
    });
}

/// The commands besides help, in the order the program's help lists them.
struct CommandMaker {
    std::string_view name;
    void (*add)(CLI::App&, CommandContext&);
};
constexpr CommandMaker kCommands[] = {{"write", addWriteCommand},
                                      {"check", addCheckCommand},
                                      {"explain", addExplainCommand},
                                      {"pack", addPackCommand}};

/// The command the arguments name: the first that is no option (the program's own options take
/// no value), before a `--`; empty for none.
std::string_view commandNamed(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (!argument.starts_with('-') || argument == "-") {
            return argument;
        }
    }
    return {};
}

/// Makes the commands' parsers on `app`. Only the command in use gets its options made (making
/// them is most of a short run), and every command when none is named, help is asked for, or
/// the name is no command's, so the help lists them all and a mistake is answered with the
/// closest name.
void addCommands(CLI::App& app, int argc, const char* const* argv, CommandContext& context) {
    const auto named = commandNamed(argc, argv);
    const auto* only =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [named](const CommandMaker& maker) { return maker.name == named; });
    for (const auto& maker : kCommands) {
        if (only == std::end(kCommands) || &maker == only) {
            maker.add(app, context);
        }
    }
    if (only == std::end(kCommands)) {
        addHelpCommand(app, context);
    }
    for (auto* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        command->allow_extras();
    }
}

/// Parses the arguments into `app`: the status when that answers them (help, the version, a
/// mistake), or nothing when the command is to run.
std::optional<int> parseArguments(CLI::App& app, int argc, const char* const* argv,
                                  CommandContext& context) {
    try {
        auto arguments = argumentsToParse(argc, argv, optionsTakingAValue(app));
        app.parse(arguments);
    } catch (const CLI::CallForHelp&) {
        context.out << app.help();
        return kExitSuccess;
    } catch (const CLI::CallForVersion&) {
        context.out << app.version() << '\n';
        return kExitSuccess;
    } catch (const CLI::ParseError& error) {
        context.err << voiceOf(givenCommand(app)) << ": "
                    << base::displayText(lowerFirst(error.what())) << "."
                    << seeHelp(givenCommand(app)) << '\n';
        return kExitBadUsage;
    }
    // What the program itself could not place comes before the command, then the command's own.
    const auto* command = givenCommand(app);
    if (const auto unplaced = unplacedOf(app); !unplaced.empty()) {
        context.err << unplacedArgument(app, nullptr, unplaced.front()) << '\n';
        return kExitBadUsage;
    }
    if (const auto unplaced = command ? unplacedOf(*command) : std::vector<std::string>();
        !unplaced.empty()) {
        context.err << unplacedArgument(app, command, unplaced.front()) << '\n';
        return kExitBadUsage;
    }
    return std::nullopt;
}

int parseAndRun(int argc, const char* const* argv, CommandContext& context) {
    const auto version = std::string(kProgram) + " " + brenlow::kVersion;
    // Asked for on its own, the version is answered before any parser is made.
    if (argc == 2 &&
        (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        context.out << version << '\n';
        return kExitSuccess;
    }
    CLI::App app{"Writes the arena file of an RTCW multiplayer map, and checks arena files the way "
                 "the game reads them.",
                 std::string(kProgram)};
    app.set_version_flag("--version,-V", version);
    app.require_subcommand(0, 1);
    // Arguments no command takes are looked at here, to answer them in the program's own words.
    app.allow_extras();
    addCommands(app, argc, argv, context);
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        context.out << app.help();
        return kExitSuccess;
    }
    if (const auto status = parseArguments(app, argc, argv, context)) {
        return *status;
    }
    if (!context.run) {
        context.err << kProgram << ": a command is needed: " << listOfCommands(app) << "."
                    << seeHelp(nullptr) << '\n';
        return kExitBadUsage;
    }
    return context.run();
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const ProgramEnvironment& environment) {
    return runGuarded(out, err, [&] {
        CommandContext context{out, err, environment, {}};
        return parseAndRun(argc, argv, context);
    });
}

} // namespace cli
