#pragma once
// The modal message box of the windows: a title, a text and a single OK button, no icon.
// An interface, so tests can answer it without a real modal loop.

#include <QString>

class QWidget;

namespace ui {

class MessageDialog {
  public:
    virtual ~MessageDialog() = default;
    /// Shows the message, as plain text, and returns when the user has closed it.
    virtual void show(QWidget* owner, const QString& text, const QString& title) = 0;
};

/// The real one, a QMessageBox.
class QtMessageDialog : public MessageDialog {
  public:
    void show(QWidget* owner, const QString& text, const QString& title) override;
};

} // namespace ui
