#include "ui/accessible_controls.hpp"

#include "ui/label_text.hpp"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <utility>

namespace ui {

namespace {

/// A label known by its text, in the role it plays.
class AccessibleLabel : public QAccessibleWidget {
  public:
    AccessibleLabel(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

class AccessibleLink : public AccessibleLabel {
  public:
    explicit AccessibleLink(LinkLabel* link) : AccessibleLabel(link, QAccessible::Link) {}

    QStringList actionNames() const override {
        return QStringList(pressAction()) + AccessibleLabel::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<LinkLabel*>(widget())->click();
            return;
        }
        AccessibleLabel::doAction(action);
    }
};

/// The style's focus frame around `place` of `widget`.
void paintFocusFrame(QWidget& widget, const QRect& place) {
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget);
    focus.rect = place;
    QPainter painter(&widget);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
}

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::StatusLabel")) {
        return new AccessibleLabel(static_cast<QLabel*>(object), QAccessible::StatusBar);
    }
    if (className == QLatin1String("ui::LinkLabel")) {
        return new AccessibleLink(static_cast<LinkLabel*>(object));
    }
    // A plain widget is a client area to Qt; Form1 is a top-level window, read by its caption.
    if (className == QLatin1String("ui::Form1")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void StatusLabel::report(const QString& text) {
    setTextWithTipWhenCut(*this, text);
    // A label's new text is no news to Qt's accessibility: its name changes, and is announced.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void PictureLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        paintFocusFrame(*this, rect().adjusted(5, 5, -5, -5));
    }
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::click() {
    emit clicked();
}

// A press and a release of the left button over the label is a click. The second press of a
// double click comes as a double click, which starts no click, so a double click opens it once.
void LinkLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // What QWidget makes of a double click, but for this class's press, which would start one.
    QLabel::mousePressEvent(event);
    pressed_ = false;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && std::exchange(pressed_, false) &&
        rect().contains(event->position().toPoint())) {
        click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // Taken here, Enter never reaches the window, whose default button it would press.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            click();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    paintFocusFrame(*this, style()
                               ->itemTextRect(fontMetrics(), contentsRect(),
                                              static_cast<int>(alignment()), isEnabled(), text())
                               .adjusted(-1, 0, 1, 0)
                               .intersected(rect()));
}

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace ui
