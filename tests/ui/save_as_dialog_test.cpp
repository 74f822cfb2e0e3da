#include "ui/save_as_dialog.hpp"

#include <QDir>

#include <gtest/gtest.h>

#include "tests/ui/window_fakes.hpp"

namespace {

/// The name filters the dialog asks for when its Filter is `filter`.
QStringList nameFiltersShownFor(const QString& filter) {
    ScriptedSaveFileChooser chooser;
    ui::CommonDialog dialog(chooser, nullptr);
    dialog.Filter = filter;
    dialog.ShowSave();
    return chooser.requests.at(0).nameFilters;
}

TEST(CommonDialogFilter, TurnsEachPairIntoOneEntry) {
    EXPECT_EQ(nameFiltersShownFor("Arena Map Files (*.arena)|*.arena"),
              QStringList{"Arena Map Files (*.arena)"});
    EXPECT_EQ(nameFiltersShownFor("Arena|*.arena|Scripts|*.arena;*.txt"),
              (QStringList{"Arena (*.arena)", "Scripts (*.arena *.txt)"}));
    EXPECT_EQ(nameFiltersShownFor(""), QStringList{});
}

TEST(CommonDialogShowSave, KeepsTheChoiceUntilTheNextOneAndTheOldOneOnCancel) {
    ScriptedSaveFileChooser chooser;
    ui::CommonDialog dialog(chooser, nullptr);
    dialog.Filter = "Arena|*.arena|Text|*.txt";
    dialog.FilterIndex = 2;
    chooser.answers.push_back("/maps/beach.arena");
    ASSERT_TRUE(dialog.ShowSave());
    // The path comes back in the system's own spelling, as the program shows and opens it.
    const QString chosen = QDir::toNativeSeparators("/maps/beach.arena");
    EXPECT_EQ(chooser.requests[0].selectedFilter, "Text (*.txt)");
    EXPECT_EQ(dialog.FileName(), chosen);
    EXPECT_EQ(dialog.FileTitle(), "beach.arena");

    dialog.FilterIndex = 3; // past the list: the first entry
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(chooser.requests[1].selectedFilter, "Arena (*.arena)");
    EXPECT_EQ(chooser.requests[1].initialFile, chosen);
    EXPECT_EQ(dialog.FileName(), chosen);
    EXPECT_EQ(dialog.FileTitle(), "beach.arena");
}

} // namespace
