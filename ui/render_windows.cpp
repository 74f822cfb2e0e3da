// rtcw-brenlow-shot OUTDIR: draws each window offscreen, as it looks when first shown, and saves
// it as a PNG in OUTDIR (main-window.png, about-window.png). No screen is needed.

#include "ui/about_window.hpp"
#include "ui/main_window.hpp"
#include "ui/message_box.hpp"
#include "ui/save_as_dialog.hpp"
#include "ui/shell.hpp"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

namespace {

bool save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        QTextStream(stderr) << "rtcw-brenlow-shot: cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The same pixels on every machine, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "usage: rtcw-brenlow-shot OUTDIR\n"
                               "Saves a picture of each window into OUTDIR.\n";
        return args.size() == 2 && args[1] == QStringLiteral("--help") ? 0 : 2;
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "rtcw-brenlow-shot: cannot create " << folder.path() << '\n';
        return 1;
    }
    ui::SystemSaveFileChooser chooser;
    ui::QtMessageDialog messages;
    ui::QtShell shell;
    ui::Form1 main(chooser, messages);
    ui::frmAbout about(shell);
    const bool saved = save(main, folder, QStringLiteral("main-window.png")) &&
                       save(about, folder, QStringLiteral("about-window.png"));
    return saved ? 0 : 1;
}
