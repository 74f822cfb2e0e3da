#pragma once
// The windows' layout is measured in twips (1/1440 inch). Qt lays out in device-independent
// pixels at a logical 96 dpi, so one pixel is 15 twips; high-dpi scaling is Qt's own business.

#include <QRect>
#include <QSize>

namespace ui {

namespace twips {

inline constexpr int kPerPixel = 1440 / 96;

constexpr int toPixels(int twips) {
    return twips / kPerPixel;
}

inline QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

inline QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

/// Twips-per-point is 20, so a font given in points keeps its size when drawn at 96 dpi.
inline constexpr double pointsToPixels(double points) {
    return points * 96.0 / 72.0;
}

} // namespace twips

} // namespace ui
