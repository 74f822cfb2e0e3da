#pragma once
// The Save As dialog component of the main window, shaped like the common dialog map makers know:
// set Flags, Filter and FilterIndex, call ShowSave(), read FileName and FileTitle. Showing the
// dialog itself goes through SaveFileChooser so tests can answer it.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace ui {

/// What the dialog is asked for, in the common dialog's own terms; each platform's dialog reads
/// them its own way.
struct SaveDialogRequest {
    int flags = 0;       // the common dialog's Flags
    QString filter;      // "description|pattern|description|pattern"; patterns separated by ';'
    int filterIndex = 1; // 1-based
    QString initialFile; // the last chosen full path, or empty
};

/// A chosen file as the dialog returns it: its full path and its title (the name without its
/// folder).
struct SaveDialogChoice {
    QString fileName;
    QString fileTitle;
};

/// Shows a modal Save As dialog; returns the chosen file, or nothing on cancel or failure.
class SaveFileChooser {
  public:
    virtual ~SaveFileChooser() = default;
    virtual std::optional<SaveDialogChoice> chooseSaveFile(QWidget* owner,
                                                           const SaveDialogRequest& request) = 0;
};

/// The system's own Save As: GetSaveFileNameW on Windows, given Flags, the filter, FilterIndex
/// and the last full path and nothing else (no default extension, initial folder or title), so
/// the file is written under exactly the name the dialog returns. Elsewhere Qt's dialog, opened
/// on the last full path and keeping no history of its own between runs.
class SystemSaveFileChooser : public SaveFileChooser {
  public:
    SystemSaveFileChooser();
    std::optional<SaveDialogChoice> chooseSaveFile(QWidget* owner,
                                                   const SaveDialogRequest& request) override;
};

/// Qt's name filters for a bar-separated Filter ("description (patterns)" entries), and the one
/// FilterIndex selects: an index past the list selects the first entry, as the common dialog
/// shows it.
struct QtNameFilters {
    QStringList entries;
    QString selected;
};
QtNameFilters qtNameFilters(const QString& filter, int filterIndex);

#ifdef _WIN32
/// The Filter as GetSaveFileNameW takes it: each description and pattern ended by a NUL, the list
/// by one more.
std::wstring windowsFilter(const QString& filter);
#endif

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

    /// Runs the modal dialog, opened on the last chosen full path. True when a file was chosen;
    /// FileName and FileTitle then hold it and are kept until the next choice. False on cancel or
    /// failure, leaving them as they were.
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
