#pragma once
// The windows' own kinds of label, and what assistive technology (a screen reader, Windows'
// Narrator) is told of them and of the main window: the role of each and the name it is read by.

#include <QLabel>

namespace ui {

/// A label whose text reports what became of the user's last command. Assistive technology knows
/// it as a status bar, read by its text.
class StatusLabel : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

    /// Shows `text` (whole in the tooltip when the box cuts it) and tells assistive technology
    /// of it, so a screen reader says it though the focus is elsewhere.
    void report(const QString& text);
};

/// A picture that takes the focus (Tab reaches it) and shows a focus frame inside its border while
/// it has it, so a keyboard user sees where the focus went.
class PictureLabel : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A label that opens something when clicked: a left press and a release over it. Tab reaches it
/// (a click does not move the focus to it), a focus frame shows when it has the focus, and Enter
/// or Space opens it then; assistive technology knows it as a link it can press.
class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    /// Opens it as a click does.
    void click();

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool pressed_ = false;
};

/// Makes the roles above known to Qt's accessibility, and gives `ui::Form1` the role of a
/// window. Called by each window before it makes its controls; once is enough.
void installAccessibleControls();

} // namespace ui
