#pragma once
// Both windows stand in the centre of the screen when they are shown: the whole window, its frame
// and title bar included, not only its inside.

class QWidget;

namespace ui {

/// Moves `window` so its frame is centred on the free area of its screen (the desktop less the
/// taskbar). Call it when the window is shown, once it has a frame.
void centreOnScreen(QWidget& window);

} // namespace ui
