#pragma once
// Paths move between the widgets' texts and the file layer's bytes in the system's file
// name encoding; other texts are UTF-8.

#include <QFile>
#include <QString>

#include <string>

namespace skarvel::gui {

inline std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

inline QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace skarvel::gui
