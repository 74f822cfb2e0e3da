#pragma once
// The program's two windows and the way between them: Form1 until the user leaves it, by Exit or
// by closing it; then the about window, whose OK ends the program.

#include <QObject>
#include <QPointer>

namespace ui {

class Form1;
class frmAbout;
class MessageDialog;
class SaveFileChooser;
class Shell;

class ProgramFlow : public QObject {
    Q_OBJECT

  public:
    /// The windows ask the user for files through `chooser`, report through `messages` and open
    /// the maker's page through `shell`; all three must outlive the flow.
    ProgramFlow(SaveFileChooser& chooser, MessageDialog& messages, Shell& shell);
    ~ProgramFlow() override;

    /// Shows Form1 centred on the screen and active, with the focus in the map's name.
    void start();

    Form1* mainWindow() const;
    /// Null until the user first leaves the main window.
    frmAbout* aboutWindow() const;

  private:
    void showAbout();
    void aboutClosed();
    void endProgram();

    Shell& shell_;
    QPointer<Form1> form1_;
    QPointer<frmAbout> about_;
};

} // namespace ui
