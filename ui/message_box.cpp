#include "ui/message_box.hpp"

#include <QMessageBox>

namespace ui {

void QtMessageDialog::show(QWidget* owner, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    // Paths and the system's reasons come from outside: shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ui
