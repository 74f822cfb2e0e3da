#include "ui/label_text.hpp"

#include <QLabel>

namespace ui {

namespace {

/// A tooltip reads its text as markup when it looks like markup; a path or a reason is shown as
/// written, each blank kept, and wrapped where it is long.
QString plainTextTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

void setTextWithTipWhenCut(QLabel& label, const QString& text) {
    label.setText(text);
    // The label's own measures: the height its text wraps to at its width, and the width of the
    // widest piece it cannot break (a long folder name).
    const bool fits = label.heightForWidth(label.width()) <= label.height() &&
                      label.minimumSizeHint().width() <= label.width();
    label.setToolTip(fits ? QString() : plainTextTip(text));
}

} // namespace ui
