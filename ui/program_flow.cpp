#include "ui/program_flow.hpp"

#include <QApplication>

#include "ui/about_window.hpp"
#include "ui/main_window.hpp"

namespace ui {

ProgramFlow::ProgramFlow(SaveFileChooser& chooser, MessageDialog& messages, Shell& shell)
    : shell_(shell), form1_(new Form1(chooser, messages)) {
    // The windows decide when the program ends: closing the main window hands over to the about
    // window, which Qt may not count as a window of its own because the main window owns it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(form1_, &Form1::leaving, this, &ProgramFlow::showAbout);
}

ProgramFlow::~ProgramFlow() {
    // Whatever is left goes without its closing notifications: nothing is shown on the way out.
    if (form1_) {
        disconnect(form1_, nullptr, this, nullptr);
    }
    delete form1_;
}

Form1* ProgramFlow::mainWindow() const {
    return form1_;
}

frmAbout* ProgramFlow::aboutWindow() const {
    return about_;
}

void ProgramFlow::start() {
    form1_->show();
}

void ProgramFlow::showAbout() {
    if (!about_) {
        // Owned by the main window, so it gets no taskbar button of its own.
        about_ = new frmAbout(shell_, form1_);
        connect(about_, &frmAbout::programEndRequested, this, &ProgramFlow::endProgram);
        connect(about_, &frmAbout::closedByUser, this, &ProgramFlow::aboutClosed);
    }
    about_->show();
}

void ProgramFlow::aboutClosed() {
    // Never keep running without a visible window: with the main window hidden by Exit or
    // closed, closing the about window ends the program as OK does.
    if (!form1_ || !form1_->isVisible()) {
        endProgram();
    }
}

void ProgramFlow::endProgram() {
    disconnect(form1_, nullptr, this, nullptr);
    if (about_) {
        about_->hide();
    }
    form1_->hide();
    QCoreApplication::exit(0);
}

} // namespace ui
