#pragma once
// Handing a document or web address to the desktop, which opens it with whatever program the
// user has chosen for it. An interface the about window is given, so tests see what would have
// been opened without a browser starting.

#include <QString>

#include <cstdint>

class QWidget;

namespace ui {

class Shell {
  public:
    virtual ~Shell() = default;
    /// Asks the desktop to open `document` on behalf of `owner` (may be null). `showCommand` is
    /// how the opened program's window appears (1: a normal window); only Windows uses it.
    /// Returns at once; whether anything opened is not reported.
    virtual void open(QWidget* owner, const QString& document, std::int32_t showCommand) = 0;
};

/// The real one: Module1::openWithShell.
class QtShell : public Shell {
  public:
    void open(QWidget* owner, const QString& document, std::int32_t showCommand) override;
};

} // namespace ui

namespace Module1 {

/// Opens `document` through the desktop: the shell's "Open" verb on Windows, the desktop's URL
/// handler elsewhere. Never a command line, so nothing in `document` is ever run as a command.
void openWithShell(QWidget* owner, const QString& document, std::int32_t showCommand);

} // namespace Module1
