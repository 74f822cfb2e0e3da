#pragma once
// The end point of a start-up measurement: the moment the main window has been painted whole
// for the first time, which is when a person first sees it.

class QWidget;

/// Ends the event loop (status 0) as soon as `window`'s first paint has finished: its children
/// are painted and the result flushed to the screen in the same pass, before the queued exit
/// runs. Call before the window is shown.
void exitAfterFirstPaint(QWidget& window);
