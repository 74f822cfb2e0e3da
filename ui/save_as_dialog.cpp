#include "ui/save_as_dialog.hpp"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <QWidget>

#include <windows.h>

#include <commdlg.h> // after windows.h, whose types it uses
#else
#include <QFileDialog>
#include <QSettings>
#endif

namespace ui {

QtNameFilters qtNameFilters(const QString& filter, int filterIndex) {
    const QStringList parts = filter.split('|');
    QtNameFilters filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // Descriptions often show their pattern already; Qt reads the last parenthesis.
        filters.entries << (description.endsWith('(' + patterns + ')')
                                ? description
                                : description + " (" + patterns + ')');
    }
    if (!filters.entries.isEmpty()) {
        const bool inRange = filterIndex >= 1 && filterIndex <= filters.entries.size();
        filters.selected = filters.entries[inRange ? filterIndex - 1 : 0];
    }
    return filters;
}

bool CommonDialog::ShowSave() {
    SaveDialogRequest request;
    request.flags = Flags;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.initialFile = fileName_;

    const auto chosen = chooser_.chooseSaveFile(owner_, request);
    if (!chosen || chosen->fileName.isEmpty()) {
        return false;
    }
    fileName_ = QDir::toNativeSeparators(chosen->fileName);
    fileTitle_ = chosen->fileTitle;
    return true;
}

#ifdef _WIN32

std::wstring windowsFilter(const QString& filter) {
    if (filter.isEmpty()) {
        return {};
    }
    std::wstring parts = QString(filter).replace('|', QChar(0)).toStdWString();
    parts.push_back(L'\0');
    parts.push_back(L'\0');
    return parts;
}

SystemSaveFileChooser::SystemSaveFileChooser() = default;

std::optional<SaveDialogChoice>
SystemSaveFileChooser::chooseSaveFile(QWidget* owner, const SaveDialogRequest& request) {
    // Room for the longest path Windows has; the dialog fills the buffers in place.
    constexpr std::size_t kCapacity = 32768;
    std::wstring file(kCapacity, L'\0');
    const std::wstring initial = request.initialFile.toStdWString();
    initial.copy(file.data(), std::min(initial.size(), kCapacity - 1));
    std::wstring title(kCapacity, L'\0');
    const std::wstring filter = windowsFilter(request.filter);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner =
        owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(kCapacity);
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = static_cast<DWORD>(kCapacity);
    dialog.Flags = static_cast<DWORD>(request.flags);
    // A cancel and a failure alike choose nothing.
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    return SaveDialogChoice{QString::fromWCharArray(file.c_str()),
                            QString::fromWCharArray(title.c_str())};
}

#else

SystemSaveFileChooser::SystemSaveFileChooser() {
    // Qt's file dialog writes its history and last folder into the user's QtProject settings each
    // time it closes, and reads them back when it opens, with no switch against either. The
    // program keeps nothing between runs: those settings are pointed at a folder that can never
    // be made, so nothing is read or written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
}

std::optional<SaveDialogChoice>
SystemSaveFileChooser::chooseSaveFile(QWidget* owner, const SaveDialogRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if ((request.flags & CommonDialog::kOverwritePrompt) == 0) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    const auto filters = qtNameFilters(request.filter, request.filterIndex);
    dialog.setNameFilters(filters.entries);
    dialog.selectNameFilter(filters.selected);
    if (!request.initialFile.isEmpty()) {
        dialog.selectFile(request.initialFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    return SaveDialogChoice{chosen, QFileInfo(chosen).fileName()};
}

#endif

} // namespace ui
