#pragma once
// The character code a key press types, as the numeric fields' key filter sees it.

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace ui {

/// The code the key types: Ctrl with a letter gives its control code (Ctrl+V is 22), Backspace 8
/// (Ctrl+Backspace DEL, 127, as on Windows), Enter 13, Escape 27, other keys the code of their
/// text. Nothing for keys that type no character (arrows, Delete, Home, End, Tab, bare
/// modifiers), which the filter lets through.
std::optional<std::int16_t> typedCharacterCode(const QKeyEvent& event);

/// Whether the key is Alt with a character: the press of an access key. Ctrl with Alt is AltGr
/// on Windows, which types characters (@ on a German keyboard), and is none.
bool isAccessKeyPress(const QKeyEvent& event);

} // namespace ui
