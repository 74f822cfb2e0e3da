#pragma once
// Form1, the working window: the map's display name, its game types, the round time limit and
// the two respawn times; Save As chooses the file, Create writes it.

#include <QWidget>

#include <cstdint>

#include "ui/save_as_dialog.hpp"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class MessageDialog;
class StatusLabel;

class Form1 : public QWidget {
    Q_OBJECT

  public:
    Form1(SaveFileChooser& chooser, MessageDialog& messages, QWidget* parent = nullptr);
    ~Form1() override;

  signals:
    /// The user is leaving this window, by Exit or by closing it: time for the about window.
    /// Raised by every closing notification, so it may come more than once.
    void leaving();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void orderTabStops();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Text2_KeyPress(std::int16_t& KeyAscii);
    void Text3_KeyPress(std::int16_t& KeyAscii);
    void Text4_KeyPress(std::int16_t& KeyAscii);
    void Form_QueryUnload();
    void Form_Unload();
    void Form_Terminate();

    void backToSaveAs();
    void reportWriteFailure(const QString& reason);

    MessageDialog& messages_;

    // The controls keep the names and the order they have on the form this window reproduces.
    QGroupBox* Frame5;          // "ALLIED Respawn Time", around Text4
    QLineEdit* Text4;           // the Allied respawn time, digits only
    QGroupBox* Frame4;          // "AXIS Respawn Time", around Text3
    QLineEdit* Text3;           // the Axis respawn time, digits only
    QGroupBox* Frame3;          // "Round Timelimit", around Text2
    QLineEdit* Text2;           // the round time limit, digits only
    QPushButton* Command1;      // "Save As": chooses the file
    QGroupBox* Frame2;          // "Map gametype", around the three check boxes
    QCheckBox* Check3;          // "Checkpoint"
    QCheckBox* Check2;          // "Stopwatch"
    QCheckBox* Check1;          // "Multiplayer"
    CommonDialog CommonDialog1; // the Save As dialog behind Command1
    QPushButton* Command3;      // "Create": writes the file, once Save As has chosen one
    QPushButton* Command2;      // "Exit"
    QLineEdit* Text1;           // the map's display name
    QGroupBox* Frame1;          // "Name of map", behind Text1
    StatusLabel* Label1;        // the message under the fields: what to do, what became of it
};

} // namespace ui
