#include "ui/save_as_dialog.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"
#include "tests/ui/window_fakes.hpp"

namespace {

TEST(CommonDialogFilter, TurnsEachPairIntoOneEntryAndSelectsByIndex) {
    EXPECT_EQ(ui::qtNameFilters("Arena Map Files (*.arena)|*.arena", 2).entries,
              QStringList{"Arena Map Files (*.arena)"});
    const auto two = ui::qtNameFilters("Arena|*.arena|Scripts|*.arena;*.txt", 2);
    EXPECT_EQ(two.entries, (QStringList{"Arena (*.arena)", "Scripts (*.arena *.txt)"}));
    EXPECT_EQ(two.selected, "Scripts (*.arena *.txt)");
    // Past the list: the first entry, as the window's FilterIndex 2 of one entry shows it.
    EXPECT_EQ(ui::qtNameFilters("Arena|*.arena|Text|*.txt", 3).selected, "Arena (*.arena)");
    EXPECT_EQ(ui::qtNameFilters("Arena Map Files (*.arena)|*.arena", 2).selected,
              "Arena Map Files (*.arena)");
    EXPECT_EQ(ui::qtNameFilters("", 1).entries, QStringList{});
#ifdef _WIN32
    using namespace std::string_literals;
    EXPECT_EQ(ui::windowsFilter("Arena Map Files (*.arena)|*.arena"),
              L"Arena Map Files (*.arena)\0*.arena\0\0"s);
    EXPECT_EQ(ui::windowsFilter(""), std::wstring());
#endif
}

TEST(CommonDialogShowSave, KeepsTheChoiceUntilTheNextOneAndTheOldOneOnCancel) {
    ScriptedSaveFileChooser chooser;
    ui::CommonDialog dialog(chooser, nullptr);
    dialog.Flags = 4100;
    dialog.Filter = "Arena|*.arena|Text|*.txt";
    dialog.FilterIndex = 2;
    chooser.answers.push_back("/maps/beach");
    ASSERT_TRUE(dialog.ShowSave());
    // The path comes back in the system's own spelling, as the program shows and opens it, and
    // the name as the dialog gave it: no extension added.
    const QString chosen = QDir::toNativeSeparators("/maps/beach");
    EXPECT_EQ(chooser.requests[0].flags, 4100);
    EXPECT_EQ(chooser.requests[0].filter, "Arena|*.arena|Text|*.txt");
    EXPECT_EQ(chooser.requests[0].filterIndex, 2);
    EXPECT_EQ(dialog.FileName(), chosen);
    EXPECT_EQ(dialog.FileTitle(), "beach");

    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(chooser.requests[1].initialFile, chosen);
    EXPECT_EQ(dialog.FileName(), chosen);
    EXPECT_EQ(dialog.FileTitle(), "beach");
}

#ifndef _WIN32
// Qt's own dialog, answered as a person would: it opens in the last file's folder with its name,
// gives back exactly the name typed, and leaves no settings behind.
TEST(SystemSaveFileChooser, OpensOnTheLastPathReturnsTheTypedNameAndKeepsNothing) {
    testsupport::TempFolder folder;
    const QString sub = QString::fromStdString((folder.path() / "sub").string());
    ASSERT_TRUE(QDir().mkpath(sub));
    ui::SystemSaveFileChooser chooser;
    ui::SaveDialogRequest request;
    request.flags = 4100;
    request.filter = "Arena Map Files (*.arena)|*.arena";
    request.filterIndex = 2;
    request.initialFile = sub + "/mp_forest.arena";

    QString openedIn;
    QString openedWith;
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        openedIn = dialog->directory().absolutePath();
        offered = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        openedWith = name->text();
        name->setText("beach");
        QMetaObject::invokeMethod(dialog, "accept"); // as its Save button does
    });
    const auto chosen = chooser.chooseSaveFile(nullptr, request);

    EXPECT_EQ(openedIn, sub);
    EXPECT_EQ(openedWith, "mp_forest.arena");
    EXPECT_EQ(offered, QStringList{"Arena Map Files (*.arena)"});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->fileName, sub + "/beach");
    EXPECT_EQ(chosen->fileTitle, "beach");
    // ui_test_main points the user's settings at a folder of its own: still empty.
    const QDir settings(qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_TRUE(settings.exists());
    EXPECT_EQ(settings.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
}
#endif

} // namespace
