#include "ui/shell.hpp"

#include <QWidget>

#ifdef _WIN32
#include "arena/arena.hpp"
#include "ui/shell_execute.hpp"
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace ui {

void QtShell::open(QWidget* owner, const QString& document, std::int32_t showCommand) {
    Module1::openWithShell(owner, document, showCommand);
}

} // namespace ui

namespace Module1 {

#ifdef _WIN32

void openWithShell(QWidget* owner, const QString& document, std::int32_t showCommand) {
    const HWND ownerHandle =
        owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    // A link that does not open shows nothing, so whether the shell took it on is left alone.
    shellExecuteOpen(ownerHandle, arena::toAnsiCodePage(document.toStdString()), showCommand);
}

#else

void openWithShell(QWidget* owner, const QString& document, std::int32_t showCommand) {
    // The desktop decides how the opened program's window appears.
    static_cast<void>(owner);
    static_cast<void>(showCommand);
    QDesktopServices::openUrl(QUrl(document));
}

#endif

} // namespace Module1
