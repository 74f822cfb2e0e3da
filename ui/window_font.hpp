#pragma once
// Fonts named by the windows' layout, which was drawn with Windows faces in mind.

#include "ui/twips.hpp"

#include <QFont>
#include <QString>

#include <cmath>

namespace ui {

/// `family` at `points`, sized in pixels at 96 dpi so text keeps its place in the twips layout
/// whatever the screen's dpi. Where the face is missing (the Windows faces off Windows), Arial or
/// its metric twin Liberation Sans stands in, then the platform's sans-serif face: DejaVu Sans
/// is wide enough to push captions out of their controls.
inline QFont windowFont(const QString& family, double points) {
    QFont font(family);
    font.setFamilies({family, "Arial", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(twips::pointsToPixels(points))));
    return font;
}

/// The face and size every control of the windows uses unless told otherwise.
inline QFont defaultWindowFont() {
    return windowFont("MS Sans Serif", 8.25);
}

} // namespace ui
