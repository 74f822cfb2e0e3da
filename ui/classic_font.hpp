#pragma once
// The windows were drawn for "MS Sans Serif" 8.25 pt. Where that face is missing, Arial (or its
// metric twin Liberation Sans) keeps the captions inside their controls; DejaVu Sans is wider.

#include <QFont>
#include <QString>

inline QFont classicFont(const QString& family, double points) {
    QFont font(family);
    font.setFamilies({family, "Arial", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

inline QFont classicWindowFont() { return classicFont("MS Sans Serif", 8.25); }
