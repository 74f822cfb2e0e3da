#pragma once
// Fonts named by the windows' layout, which was drawn with Windows faces in mind.

#include "twips.hpp"

#include <QFont>
#include <QString>

#include <cmath>

/// `family` at `points`, sized in pixels at 96 dpi so text keeps its place in the twips layout
/// whatever the screen's dpi. Where the face is missing (the Windows faces off Windows), the
/// platform's sans-serif face stands in.
inline QFont windowFont(const QString& family, double points) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(twips::pointsToPixels(points))));
    return font;
}
