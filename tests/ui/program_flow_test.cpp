/*
 * Follows the program from its main window to its end. Leaving the main window, by Command2 or by
 * closing it, hides it and shows the about window; OK, Enter, Escape or closing that window then
 * ends the event loop with status 0. The fixture starts a ProgramFlow on recording fakes,
 * leaveByExit brings a test to the about window, and runProgram runs the loop around one action
 * and returns its status.
 */
#include "ui/program_flow.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "tests/ui/recording_shell.hpp"
#include "tests/ui/window_fakes.hpp"
#include "ui/about_window.hpp"
#include "ui/main_window.hpp"

namespace {

// Has to differ from 0, the status the tests expect of a normal end.
constexpr int kStillRunning = 99;

class ProgramEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flow has to be started before main() is used to wait for its window.
        flow.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
    }

    ui::Form1* main() { return flow.mainWindow(); }
    ui::frmAbout* about() { return flow.aboutWindow(); }
    QPushButton* button(QWidget* window, const char* name) {
        return window->findChild<QPushButton*>(name);
    }

    /// Runs the program's event loop with `action` as its first event; returns the loop's exit
    /// status, or kStillRunning when nothing ended it.
    int runProgram(const std::function<void()>& action) {
        // The action waits in a timer until exec() is running, because a request to quit made
        // before the loop starts has no effect.
        QTimer::singleShot(0, action);
        // Stops a loop that the action failed to end, so a broken way out fails with status 99
        // after three seconds and does not hang.
        QTimer::singleShot(3000, [] { QCoreApplication::exit(kStillRunning); });
        return QApplication::exec();
    }

    void leaveByExit() {
        QTest::mouseClick(button(main(), "Command2"), Qt::LeftButton);
        ASSERT_NE(about(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about()));
    }

    // The flow is built from these three, so they are declared before it and outlive it.
    ScriptedSaveFileChooser chooser;
    RecordingMessageDialog messages;
    testsupport::RecordingShell shell;
    ui::ProgramFlow flow{chooser, messages, shell};
};

TEST_F(ProgramEnd, ExitHidesTheMainWindowWithItsValuesAndShowsTheAboutWindow) {
    main()->findChild<QLineEdit*>("Text1")->setText("Fort");
    leaveByExit();
    EXPECT_FALSE(main()->isVisible());
    EXPECT_TRUE(about()->isVisible());
    EXPECT_EQ(main()->findChild<QLineEdit*>("Text1")->text(), "Fort");
}

TEST_F(ProgramEnd, TheAboutWindowsLinkOpensThroughTheShellTheProgramWasGiven) {
    leaveByExit();
    QTest::mouseClick(about()->findChild<QLabel*>("Label1"), Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 1U);
    EXPECT_EQ(shell.calls[0].owner, about());
}

TEST_F(ProgramEnd, OkEndsTheProgramWithoutTheMainWindowsClosingNotifications) {
    const struct {
        const char* how;
        std::function<void(ui::frmAbout*)> press;
    } ways[] = {
        {"click",
         [](ui::frmAbout* a) {
             QTest::mouseClick(a->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
         }},
        {"Enter", [](ui::frmAbout* a) { QTest::keyClick(a->focusWidget(), Qt::Key_Return); }},
        {"Escape", [](ui::frmAbout* a) { QTest::keyClick(a->focusWidget(), Qt::Key_Escape); }},
    };
    leaveByExit();
    for (const auto& way : ways) {
        // Each way of pressing OK closes the about window, so it is shown again for the next one.
        about()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about()));
        // Made after leaveByExit, so the signal from leaving the main window is not counted, only
        // one sent while the program ends.
        QSignalSpy notifications(main(), &ui::Form1::leaving);
        EXPECT_EQ(runProgram([&] { way.press(about()); }), 0) << way.how;
        EXPECT_EQ(notifications.count(), 0) << way.how;
        EXPECT_FALSE(about()->isVisible()) << way.how;
        EXPECT_FALSE(main()->isVisible()) << way.how;
    }
}

TEST_F(ProgramEnd, ClosingTheMainWindowShowsTheAboutWindowAndOkEnds) {
    // close() returns true only if the window accepted the request, so the main window may not
    // veto its closing.
    EXPECT_TRUE(main()->close());
    EXPECT_FALSE(main()->isVisible());
    ASSERT_NE(about(), nullptr);
    EXPECT_TRUE(about()->isVisible());

    about()->show(); // a second show changes nothing
    EXPECT_TRUE(about()->isVisible());
    EXPECT_EQ(runProgram([&] { QTest::keyClick(about()->focusWidget(), Qt::Key_Return); }), 0);
}

TEST_F(ProgramEnd, ClosingTheAboutWindowAfterExitEndsTheProgram) {
    leaveByExit();
    EXPECT_EQ(runProgram([&] { about()->close(); }), 0);
    EXPECT_FALSE(main()->isVisible());
}

} // namespace
