// The main window on Windows takes its background from the system's menu colour, as the form it
// reproduces does: set to a colour no theme uses, the window made afterwards shows it.

#include "ui/main_window.hpp"

#include <windows.h>

#include <QPalette>

#include <gtest/gtest.h>

#include "tests/ui/window_fakes.hpp"

namespace {

TEST(SystemColour, MainWindowBackgroundIsTheMenuColour) {
    const int element = COLOR_MENU;
    const COLORREF before = GetSysColor(element);
    const COLORREF unusual = RGB(0x12, 0x9a, 0x56);
    ASSERT_TRUE(SetSysColors(1, &element, &unusual));

    ScriptedSaveFileChooser chooser;
    RecordingMessageDialog messages;
    const QColor shown = ui::Form1(chooser, messages).palette().color(QPalette::Window);
    SetSysColors(1, &element, &before);

    EXPECT_EQ(shown, QColor(0x12, 0x9a, 0x56));
}

} // namespace
