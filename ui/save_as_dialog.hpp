#pragma once
// The Save As dialog component of the main window, shaped like the common dialog map makers know:
// set Flags, Filter and FilterIndex, call ShowSave(), read FileName and FileTitle. Showing the
// dialog itself goes through SaveFileChooser so tests can answer it.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ui {

/// What the dialog is asked to show, already in Qt's terms.
struct SaveDialogRequest {
    QStringList nameFilters; // "description (patterns)" entries
    QString selectedFilter;  // one of nameFilters
    QString initialFile;     // the last chosen full path, or empty
    bool confirmOverwrite = false;
};

/// Shows a modal Save As dialog; returns the chosen full path, or nothing on cancel or failure.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;
    virtual std::optional<QString> chooseSaveFile(QWidget* owner,
                                                  const SaveDialogRequest& request) = 0;
};

/// The real one, a QFileDialog in save mode.
class QtSaveFileChooser : public SaveFileChooser {
  public:
    std::optional<QString> chooseSaveFile(QWidget* owner,
                                          const SaveDialogRequest& request) override;
};

class CommonDialog {
  public:
    /// Flag bit that asks before an existing file is replaced; the other bits change nothing here.
    static constexpr int kOverwritePrompt = 0x2;

    CommonDialog(SaveFileChooser& chooser, QWidget* owner) : chooser_(chooser), owner_(owner) {}

    int Flags = 0;
    /// Entries "description|pattern", joined by '|'; patterns separated by ';'.
    QString Filter;
    /// 1-based; an index past the list shows the first entry.
    int FilterIndex = 1;

    /// Runs the modal dialog. True when a file was chosen; FileName and FileTitle then hold it
    /// and are kept until the next choice. False on cancel or failure, leaving them as they were.
    bool ShowSave();

    const QString& FileName() const { return fileName_; }
    const QString& FileTitle() const { return fileTitle_; }

  private:
    SaveFileChooser& chooser_;
    QWidget* owner_;
    QString fileName_;
    QString fileTitle_;
};

} // namespace ui
