#include "ui/screen_centre.hpp"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui {
namespace {

#ifdef _WIN32
/// Centres by the window's own outer rectangle, as Windows draws it: the frame Qt reckons for a
/// fixed tool window is a few pixels off its real one. False where the window is none of
/// Windows' own (the offscreen platform of the tests).
bool centreNatively(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return false;
    }
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    RECT outer{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetWindowRect(handle, &outer) ||
        !GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return false;
    }
    const RECT& free = monitor.rcWork;
    const int left = free.left + ((free.right - free.left) - (outer.right - outer.left)) / 2;
    const int top = free.top + ((free.bottom - free.top) - (outer.bottom - outer.top)) / 2;
    return SetWindowPos(handle, nullptr, left, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}
#endif

} // namespace

void centreOnScreen(QWidget& window) {
#ifdef _WIN32
    if (centreNatively(window)) {
        return;
    }
#endif
    const QScreen* onScreen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (onScreen == nullptr) {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(onScreen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace ui
