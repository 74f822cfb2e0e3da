#pragma once
// Paths cross from Qt's text into the arena library here, so names outside the code page survive.

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

namespace ui {

inline std::filesystem::path toFilesystemPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

inline std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace ui
