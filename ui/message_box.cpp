#include "ui/message_box.hpp"

#include <QMessageBox>

void QtMessageBox::show(QWidget* owner, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}
