#include "cli/dropped_paths.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DroppedCase {
    std::vector<std::string> given; // after the program's name
    bool checked;                   // "check" is put in front of them
};

const DroppedCase kDroppedCases[] = {
    // What Explorer gives: full paths of drives and shares, any number of them.
    {{"C:\\maps\\beach.pk3"}, true},
    {{"c:\\Program Files\\RTCW\\Main", "D:\\work\\village.arena"}, true},
    {{"\\\\server\\maps\\forest.pk3"}, true},
    {{"C:/maps/beach.pk3"}, true},
    // What a person types keeps its meaning, a mistyped command its hint.
    {{}, false},
    {{"check", "C:\\maps\\beach.pk3"}, false},
    {{"C:\\maps\\beach.pk3", "--strict"}, false},
    {{"beach.pk3"}, false},
    {{"chek"}, false},
    {{"C:beach.pk3"}, false},
    {{"\\maps\\beach.pk3"}, false},
    {{"/maps/beach.pk3"}, false},
    {{"-"}, false},
};

class DroppedPaths : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedPaths, GetCheckInFrontOnlyWhenAllAreFullPaths) {
    const auto& given = GetParam().given;
    std::vector<const char*> argv{"rtcw-arena"};
    for (const auto& argument : given) {
        argv.push_back(argument.c_str());
    }
    std::vector<std::string> expected{"rtcw-arena"};
    if (GetParam().checked) {
        expected.emplace_back("check");
    }
    expected.insert(expected.end(), given.begin(), given.end());

    const auto arguments =
        cli::withCheckForDroppedPaths(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DroppedPaths, ::testing::ValuesIn(kDroppedCases));

} // namespace
