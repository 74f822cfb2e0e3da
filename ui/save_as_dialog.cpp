#include "ui/save_as_dialog.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

/// Turns "description|pattern|description|pattern" into Qt's "description (pattern)" entries.
QStringList nameFiltersFromBarList(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // Descriptions often show their pattern already; Qt reads the last parenthesis.
        nameFilters << (description.endsWith('(' + patterns + ')')
                            ? description
                            : description + " (" + patterns + ')');
    }
    return nameFilters;
}

} // namespace

bool CommonDialog::ShowSave() {
    SaveDialogRequest request;
    request.nameFilters = nameFiltersFromBarList(Filter);
    if (!request.nameFilters.isEmpty()) {
        const bool inRange = FilterIndex >= 1 && FilterIndex <= request.nameFilters.size();
        request.selectedFilter = request.nameFilters[inRange ? FilterIndex - 1 : 0];
    }
    request.initialFile = fileName_;
    request.confirmOverwrite = (Flags & kOverwritePrompt) != 0;

    const auto chosen = chooser_.chooseSaveFile(owner_, request);
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    fileName_ = QDir::toNativeSeparators(*chosen);
    fileTitle_ = QFileInfo(*chosen).fileName();
    return true;
}

std::optional<QString> QtSaveFileChooser::chooseSaveFile(QWidget* owner,
                                                         const SaveDialogRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.confirmOverwrite) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    dialog.setNameFilters(request.nameFilters);
    dialog.selectNameFilter(request.selectedFilter);
    if (!request.initialFile.isEmpty()) {
        dialog.selectFile(request.initialFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace ui
