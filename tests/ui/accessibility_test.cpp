// Both windows as assistive technology reads them, through Qt's accessibility layer, which the
// platform's bridge (AT-SPI on Linux, UI Automation on Windows) hands on: every control has a
// role and a name. (The end-to-end test reads them through AT-SPI itself, and hears the
// message under the main window's fields announced.)

#include "ui/about_window.hpp"
#include "ui/main_window.hpp"

#include "tests/ui/recording_shell.hpp"
#include "tests/ui/window_fakes.hpp"

#include <QAccessible>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Readout {
    QAccessible::Role role;
    QString name;
};

/// Every object below `window` that Qt's accessibility shows, by object name, and the objects
/// shown without a name, by class.
struct Tree {
    std::map<QString, Readout> controls;
    std::vector<std::string> unnamed;
};

void read(QAccessibleInterface* node, Tree& tree) {
    const QString name = node->text(QAccessible::Name);
    QObject* object = node->object();
    const QString objectName = object ? object->objectName() : QString();
    if (name.trimmed().isEmpty()) {
        tree.unnamed.push_back(
            (objectName.isEmpty() ? QStringLiteral("?") : objectName).toStdString() + " (role " +
            std::to_string(node->role()) + ")");
    }
    tree.controls[objectName] = {node->role(), name};
    for (int i = 0; i < node->childCount(); ++i) {
        read(node->child(i), tree);
    }
}

/// Shows `window` and reads it; every object in it must have a name.
Tree readShown(QWidget& window) {
    window.show();
    Tree tree;
    read(QAccessible::queryAccessibleInterface(&window), tree);
    EXPECT_TRUE(tree.unnamed.empty()) << "unnamed: " << ::testing::PrintToString(tree.unnamed);
    return tree;
}

void expectReadAs(const Tree& tree, const std::vector<std::pair<const char*, Readout>>& expected) {
    for (const auto& [objectName, readout] : expected) {
        const auto found = tree.controls.find(QString::fromLatin1(objectName));
        ASSERT_NE(found, tree.controls.end()) << objectName << " is not shown";
        EXPECT_EQ(found->second.role, readout.role) << objectName;
        EXPECT_EQ(found->second.name, readout.name) << objectName;
    }
}

TEST(Accessibility, EveryControlOfTheMainWindowHasItsRoleAndName) {
    ScriptedSaveFileChooser chooser;
    RecordingMessageDialog messages;
    ui::Form1 window(chooser, messages);
    const Tree tree = readShown(window);
    using R = QAccessible::Role;
    expectReadAs(tree, {
                           {"Form1", {R::Window, "RTCW Brenlow - Corvane"}},
                           {"Text1", {R::EditableText, "Name of map"}},
                           {"Text2", {R::EditableText, "Round Timelimit"}},
                           {"Text3", {R::EditableText, "AXIS Respawn Time"}},
                           {"Text4", {R::EditableText, "ALLIED Respawn Time"}},
                           {"Frame1", {R::Grouping, "Name of map"}},
                           {"Frame2", {R::Grouping, "Map gametype"}},
                           {"Check1", {R::CheckBox, "Multiplayer"}},
                           {"Check2", {R::CheckBox, "Stopwatch"}},
                           {"Check3", {R::CheckBox, "Checkpoint"}},
                           {"Command1", {R::Button, "Save As"}},
                           {"Command2", {R::Button, "Exit"}},
                           {"Command3", {R::Button, "Create"}},
                           {"Label1",
                            {R::StatusBar, "Click on the [Save As]  button to choose where to "
                                           "save your custom arena file!"}},
                       });
    // The tooltip is read as the name box's description, after its name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.findChild<QWidget*>("Text1"))
                  ->text(QAccessible::Description),
              "Not the actual filename. Can contain spaces etc.");
}

TEST(Accessibility, EveryControlOfTheAboutWindowHasItsRoleAndName) {
    testsupport::RecordingShell shell;
    ui::frmAbout about(shell, nullptr, QStringLiteral("https://maker.test/"));
    const Tree tree = readShown(about);
    using R = QAccessible::Role;
    expectReadAs(tree, {
                           {"frmAbout", {R::Dialog, "Brenlow - About"}},
                           {"Picture1", {R::Graphic, "Corvane logo"}},
                           {"cmdOK", {R::Button, "OK"}},
                           {"Label1", {R::Link, "https://maker.test/"}},
                           {"lblTitle", {R::StaticText, "RTCW Brenlow"}},
                           {"lblVersion", {R::StaticText, "Version 1.0"}},
                       });
}

} // namespace
