// The command line answers in the program's own voice: help, version, and every mistake in the
// arguments named with the closest valid name and where help is.

#include <gtest/gtest.h>

#include "tests/cli/cli_run.hpp"

namespace {

using testsupport::runCli;

// One row of the table below. `name` becomes part of the test's name, so it must be unique and
// made of letters and digits; `said` leaves out the final newline, which the test adds.
struct MistakeCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string said; // all of standard error
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name, where
// it would otherwise dump the struct's bytes.
void PrintTo(const MistakeCase& c, std::ostream* out) {
    *out << c.name;
}

// The cases come in two groups. Until a command is recognised, the message starts with
// "rtcw-arena:" and points to the general help; after that it carries the command's name and
// points to that command's help. A hint appears only for a near miss: 'chek' brings up 'check',
// while 'create' gets none. In the last case the raw escape byte has to come out as the two
// visible characters \e, so that an argument cannot drive the terminal.
const MistakeCase kMistakes[] = {
    {"MistypedCommand",
     {"chek", "beach.arena"},
     "rtcw-arena: 'chek' is not a command; did you mean 'check'? See 'rtcw-arena --help'."},
    {"CommandFarFromAny",
     {"create"},
     "rtcw-arena: 'create' is not a command. See 'rtcw-arena --help'."},
    {"NoCommand",
     {},
     "rtcw-arena: a command is needed: write, check, explain, pack or help. See 'rtcw-arena "
     "--help'."},
    {"MistypedProgramOption",
     {"--hepl"},
     "rtcw-arena: '--hepl' is not an option; did you mean '--help'? See 'rtcw-arena --help'."},
    {"OptionBeforeTheCommand",
     {"--strict", "check", "beach.arena"},
     "rtcw-arena: '--strict' is not an option. See 'rtcw-arena --help'."},
    {"MistypedCheckOption",
     {"check", "--stirct", "beach.arena"},
     "rtcw-arena check: '--stirct' is not an option; did you mean '--strict'? See 'rtcw-arena "
     "check --help'."},
    {"MistypedOptionWithValue",
     {"write", "--nmae=Beach", "beach.arena"},
     "rtcw-arena write: '--nmae' is not an option; did you mean '--name'? See 'rtcw-arena write "
     "--help'."},
    {"OneFileTooMany",
     {"write", "a.arena", "b.arena"},
     "rtcw-arena write: unexpected argument 'b.arena'. See 'rtcw-arena write --help'."},
    {"MissingPath",
     {"check"},
     "rtcw-arena check: PATH is required. See 'rtcw-arena check --help'."},
    {"UnknownFormat",
     {"check", "--format=xml", "x"},
     "rtcw-arena check: --format: takes gcc, json, sarif or github, not 'xml'. See 'rtcw-arena "
     "check --help'."},
    {"UnknownColor",
     {"check", "--color", "blue", "x"},
     "rtcw-arena check: --color: takes auto, always or never, not 'blue'. See 'rtcw-arena check "
     "--help'."},
    {"UnknownRuleCode",
     {"check", "--ignore=AR202,AR999", "x"},
     "rtcw-arena check: --ignore: no rule has the code AR999; 'rtcw-arena explain' lists them. "
     "See 'rtcw-arena check --help'."},
    {"HelpOnAMistypedCommand",
     {"help", "wirte"},
     "rtcw-arena: 'wirte' is not a command; did you mean 'write'? See 'rtcw-arena --help'."},
    {"EscapeInAnArgument",
     {"\x1b[2J"},
     "rtcw-arena: '\\e[2J' is not a command. See 'rtcw-arena --help'."},
};

class CommandLineMistake : public ::testing::TestWithParam<MistakeCase> {};

// Both streams are compared whole, so an extra line, a second message or anything on standard
// output fails the case as surely as wrong wording does.
TEST_P(CommandLineMistake, IsNamedWithStatus2) {
    const auto run = runCli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, GetParam().said + "\n");
    EXPECT_EQ(run.out, "");
}

// The generator puts the row's name in place of the index GoogleTest would use, so a failure reads
// Cases/CommandLineMistake.IsNamedWithStatus2/MistypedCommand.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpCommandPrintsWhatHelpOptionsDo) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs{
        {{"help"}, {"--help"}},
        {{"help", "write"}, {"write", "--help"}},
        {{"help", "check"}, {"check", "-h"}},
    };
    // Each pair is run both ways and must print the same text. Since two empty outputs would also
    // be equal, the usage line is looked for as well.
    for (const auto& [command, option] : pairs) {
        const auto byCommand = runCli(command);
        const auto byOption = runCli(option);
        EXPECT_EQ(byCommand.status, 0);
        EXPECT_EQ(byOption.status, 0);
        EXPECT_EQ(byCommand.out, byOption.out);
        EXPECT_NE(byOption.out.find("Usage: rtcw-arena"), std::string::npos) << byOption.out;
    }
    // An option of `check` must turn up in its help, which shows that the text belongs to the
    // command named.
    EXPECT_NE(runCli({"help", "check"}).out.find("--strict"), std::string::npos);
    EXPECT_NE(runCli({"help"}).out.find("help"), std::string::npos);
}

// Both spellings must give exactly this one line with status 0, so a change of version has to be
// made here too.
TEST(CommandLine, VersionGoesToStandardOutput) {
    for (const char* option : {"--version", "-V"}) {
        const auto version = runCli({option});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "rtcw-arena 1.00\n");
    }
}

} // namespace
