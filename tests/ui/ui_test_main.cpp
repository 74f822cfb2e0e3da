// The window tests' main(): one QApplication for every test, on the offscreen platform, so the
// tests run and are listed the same with or without a display. The user's settings folder is one
// of the run's own, so a test can tell that nothing was kept there.

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::TempFolder settings;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path().string()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
