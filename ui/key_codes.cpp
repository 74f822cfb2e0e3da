#include "ui/key_codes.hpp"

#include <QKeyEvent>

namespace ui {

std::optional<std::int16_t> typedCharacterCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    // Platforms differ in the text they attach to Ctrl+letter; the code is the same everywhere.
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::int16_t>(key - Qt::Key_A + 1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        // Windows types DEL for Ctrl+Backspace, not a backspace.
        return static_cast<std::int16_t>(control ? 127 : 8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    // Some platforms report Delete as the DEL character; it edits, it types nothing.
    if (text.isEmpty() || text.front().unicode() == 0x7F) {
        return std::nullopt;
    }
    // Key codes are signed 16-bit; characters past 0x7FFF wrap to negative codes, never digits.
    return static_cast<std::int16_t>(text.front().unicode());
}

bool isAccessKeyPress(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
           !event.text().isEmpty() && event.text().front().isPrint();
}

} // namespace ui
