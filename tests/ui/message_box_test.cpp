#include "ui/message_box.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"
#include "tests/ui/window_fakes.hpp"
#include "ui/main_window.hpp"

namespace {

struct SeenBox {
    QString text;
    QRect frame;
};

TEST(MessageBoxTest, TheErrorBoxShowsAPathWithTagsAsItIsWritten) {
    // Markup in a folder's name, as a downloaded map's folder may have: read as markup, it drew a
    // heading and a picture larger than the screen, with OK out of reach.
    const testsupport::TempFolder folder;
    const QString path = QString::fromStdString(
        (folder.path() / "<h1>Fort <img width=3000 height=3000 src=logo.png>" / "fort.arena")
            .string());
    ScriptedSaveFileChooser chooser;
    chooser.answers.push_back(path);
    ui::QtMessageDialog messages;
    ui::Form1 window(chooser, messages);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);

    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->text(), box->frameGeometry()};
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(window.findChild<QPushButton*>("Command3"), Qt::LeftButton);

    EXPECT_TRUE(seen.text.startsWith(path + " could not be created!")) << seen.text.toStdString();
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LT(seen.frame.height(), screen.height() / 2);
    EXPECT_LT(seen.frame.width(), screen.width());
}

} // namespace
