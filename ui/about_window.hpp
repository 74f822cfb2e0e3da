#pragma once
// The about window: the way out of the program. It names the product, its version and its maker,
// carries the disclaimer and a link to the maker's web page, and its OK button asks for the end
// of the program. Ending the program is left to whoever wires the windows together.

#include "ui/maker_url.hpp"
#include "ui/shell.hpp"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace ui {

class LinkLabel;

class frmAbout : public QDialog {
    Q_OBJECT

  public:
    /// A non-modal window over `owner` (may be null), hidden until shown. The link shows
    /// `makerUrl`, the build's maker address unless a test gives another, and opens it through
    /// `shell`, which must outlive the window.
    explicit frmAbout(Shell& shell, QWidget* owner = nullptr,
                      const QString& makerUrl = QString(kMakerUrl));

  signals:
    /// OK was pressed (click, Enter or Escape); the window is already hidden. The program is to
    /// end at once, without the main window's closing notifications.
    void programEndRequested();
    /// The window was closed other than by OK (its close box, the window menu, the window
    /// manager); it is already hidden. Whether that ends the program is the receiver's choice.
    void closedByUser();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void Label1_Click();

    Shell& shell_;
    QString makerUrl_;
    QLabel* Picture1;
    QPushButton* cmdOK;
    LinkLabel* Label1;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDisclaimer;
};

} // namespace ui
