/*
 * Tests which folders the search for installed games names, and in which order, without touching
 * the real machine. FakeMachine keeps variables, registry values and files in maps, and its
 * lookups() wraps them in the three functions that cli::installedGameFolders asks. The system is
 * an argument too, so the Windows rules can be tested anywhere. A test fills in only what it
 * needs, and whatever is not in a map is answered as unset. Whole lists are compared, so a wrong
 * order, a repeated folder or an extra one fails.
 */
#include "cli/game_install.hpp"

#include <map>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using cli::HostSystem;
using cli::RegistryValue;
using testing::ElementsAre;
using testing::IsEmpty;

/// A machine's environment and registry, as the search is handed them.
struct FakeMachine {
    // The transparent comparison lets find take the string_view of a lookup without making a
    // string of it.
    std::map<std::string, std::string, std::less<>> variables;
    // root, key, value name, 32-bit view -> the value
    std::map<std::tuple<RegistryValue::Root, std::string, std::string, bool>, std::string> registry;
    // Full path to contents. The path has to match exactly, so the search must ask for it in the
    // spelling used here.
    std::map<std::string, std::string> files;
    // Counts the values asked for, found or not, so that a test can show the registry was left
    // alone.
    int registryReads = 0;

    // The functions hold `this`, so the machine must outlive them. They read the maps when called,
    // so values set after this call are seen as well.
    cli::InstallLookups lookups() {
        return {[this](std::string_view name) -> std::optional<std::string> {
                    const auto found = variables.find(name);
                    return found != variables.end() ? std::optional(found->second) : std::nullopt;
                },
                [this](const RegistryValue& value) -> std::optional<std::string> {
                    ++registryReads;
                    // The view is part of the key: a value put into the 32-bit view is not found
                    // when the other one is asked.
                    const auto found = registry.find({value.root, std::string(value.key),
                                                      std::string(value.name), value.view32});
                    return found != registry.end() ? std::optional(found->second) : std::nullopt;
                },
                [this](const std::string& path) -> std::optional<std::string> {
                    const auto found = files.find(path);
                    return found != files.end() ? std::optional(found->second) : std::nullopt;
                }};
    }
};

constexpr auto kMachine = RegistryValue::Root::localMachine;
constexpr auto kUser = RegistryValue::Root::currentUser;
const std::string kRetailKey = "SOFTWARE\\Activision\\Return to Castle Wolfenstein";
const std::string kSteamAppKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 9010";

TEST(InstalledGameFolders, OnWindowsTheRegistrysInstallsComeBeforeTheUsualFoldersEachOnce) {
    FakeMachine machine;
    machine.variables = {{"RTCW_GAME_DIR", "D:\\mods\\main"},
                         {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                         {"ProgramFiles", "C:\\Program Files"}};
    machine.registry = {
        {{kMachine, kRetailKey, "InstallPath", true}, "E:\\Games\\RTCW\\"},
        // The same install seen in the other view, in other letter case: named once.
        {{kMachine, kRetailKey, "InstallPath", false}, "e:\\games\\rtcw"},
        {{kMachine, "SOFTWARE\\GOG.com\\Games\\1441704976", "PATH", true}, "C:\\GOG Games\\RtCW"},
        {{kMachine, kSteamAppKey, "InstallLocation", true},
         "F:\\SteamLibrary\\steamapps\\common\\Return To Castle Wolfenstein"},
        // Steam writes its own folder with `/`; it is the one below Program Files.
        {{kUser, "Software\\Valve\\Steam", "SteamPath", false}, "c:/program files (x86)/steam"},
        // An empty value names nothing.
        {{kMachine, "SOFTWARE\\Valve\\Steam", "InstallPath", true}, ""},
    };
    EXPECT_THAT(
        cli::installedGameFolders(HostSystem::windows, machine.lookups()),
        ElementsAre("D:\\mods\\main", "E:\\Games\\RTCW\\Main", "C:\\GOG Games\\RtCW\\Main",
                    "F:\\SteamLibrary\\steamapps\\common\\Return To Castle Wolfenstein\\Main",
                    "c:\\program files (x86)\\steam\\steamapps\\common\\Return To Castle "
                    "Wolfenstein\\Main",
                    "C:\\Program Files (x86)\\Return to Castle Wolfenstein\\Main",
                    "C:\\Program Files\\Return to Castle Wolfenstein\\Main",
                    "C:\\Program Files\\Steam\\steamapps\\common\\Return To Castle "
                    "Wolfenstein\\Main"));
}

TEST(InstalledGameFolders, SteamsInstallPathStandsInForAMissingSteamPath) {
    FakeMachine machine;
    machine.registry = {{{kMachine, "SOFTWARE\\Valve\\Steam", "InstallPath", true}, "C:\\Steam"}};
    EXPECT_THAT(cli::installedGameFolders(HostSystem::windows, machine.lookups()),
                ElementsAre("C:\\Steam\\steamapps\\common\\Return To Castle Wolfenstein\\Main"));
    // Windows has no fixed folder to fall back on, so a machine with nothing set gives an empty
    // list. The temporary machine lives until the whole expression ends, after the search has used
    // its lookups.
    EXPECT_THAT(cli::installedGameFolders(HostSystem::windows, FakeMachine().lookups()), IsEmpty());
}

TEST(InstalledGameFolders, SteamsOtherLibrariesAreThoseItsLibraryFoldersName) {
    // Today's file, with a block for each library (its own folder first), and an older Steam's,
    // with numbered keys; a backslash is written doubled in both.
    const std::string vdfs[] = {
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Steam\"\n"
        "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"123\"\n\t\t}\n\t}\n"
        "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\Games\\\\Steam Library\"\n"
        "\t\t\"apps\"\n\t\t{\n\t\t\t\"9010\"\t\t\"456\"\n\t\t}\n\t}\n}\n",
        "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
        "\t\"ContentStatsID\"\t\t\"-1\"\n\t\"1\"\t\t\"D:\\\\Games\\\\Steam Library\"\n}\n",
    };
    for (const auto& vdf : vdfs) {
        FakeMachine machine;
        machine.registry = {{{kUser, "Software\\Valve\\Steam", "SteamPath", false}, "c:/steam"}};
        // The registry says c:/steam, so the file is found only if the search turns the slashes
        // before asking for it.
        machine.files = {{"c:\\steam\\steamapps\\libraryfolders.vdf", vdf}};
        // Both files have to give the same two folders. The first names C:\Steam again, which is
        // the registry's c:\steam in other letter case and is listed once. Numbered keys below
        // "apps" and the older file's other values, such as "-1", are no libraries.
        EXPECT_THAT(cli::installedGameFolders(HostSystem::windows, machine.lookups()),
                    ElementsAre("c:\\steam\\steamapps\\common\\Return To Castle Wolfenstein\\Main",
                                "D:\\Games\\Steam Library\\steamapps\\common\\Return To Castle "
                                "Wolfenstein\\Main"))
            << vdf;
    }
}

TEST(InstalledGameFolders, ElsewhereTheHomeFolderAndIdsInstallerWithoutAskingARegistry) {
    FakeMachine machine;
    machine.variables = {{"HOME", "/home/me"}, {"RTCW_GAME_DIR", "/srv/rtcw/main"}};
    // An install that would show up in the list if the registry were asked.
    machine.registry = {{{kMachine, kRetailKey, "InstallPath", true}, "C:\\RTCW"}};
    EXPECT_THAT(
        cli::installedGameFolders(HostSystem::posix, machine.lookups()),
        ElementsAre("/srv/rtcw/main", "/home/me/.wolf/main", "/usr/local/games/wolfenstein/main"));
    EXPECT_EQ(machine.registryReads, 0);
    // An empty RTCW_GAME_DIR is unset.
    machine.variables = {{"RTCW_GAME_DIR", ""}};
    // The assignment replaced all the variables, HOME included, so only the folder that depends on
    // none of them is left.
    EXPECT_THAT(cli::installedGameFolders(HostSystem::posix, machine.lookups()),
                ElementsAre("/usr/local/games/wolfenstein/main"));
}

} // namespace
