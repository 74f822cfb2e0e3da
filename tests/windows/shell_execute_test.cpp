#include "ui/shell_execute.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string systemProgram(const char* name) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, length) + "\\" + name;
}

TEST(ShellExecuteOpen, TellsWhetherTheShellTookTheDocumentOn) {
    // A console program of every Windows (and Wine) that prints a line and ends: it opens without
    // a window to close.
    EXPECT_TRUE(Module1::shellExecuteOpen(nullptr, systemProgram("hostname.exe"), SW_HIDE));
    EXPECT_FALSE(
        Module1::shellExecuteOpen(nullptr, systemProgram("no such document.txt"), SW_SHOWNORMAL));
}

} // namespace
