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
class MessageBox;

class Form1 : public QWidget {
    Q_OBJECT

  public:
    Form1(SaveFileChooser& chooser, MessageBox& messages, QWidget* parent = nullptr);
    ~Form1() override;

  signals:
    /// The user is leaving this window, by Exit or by closing it: time for the about window.
    /// Raised by every closing notification, so it may come more than once.
    void leaving();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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

    MessageBox& messages_;

    QGroupBox* Frame5;
    QLineEdit* Text4;
    QGroupBox* Frame4;
    QLineEdit* Text3;
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QPushButton* Command1;
    QGroupBox* Frame2;
    QCheckBox* Check3;
    QCheckBox* Check2;
    QCheckBox* Check1;
    CommonDialog CommonDialog1;
    QPushButton* Command3;
    QPushButton* Command2;
    QLineEdit* Text1;
    QGroupBox* Frame1;
    QLabel* Label1;
};
