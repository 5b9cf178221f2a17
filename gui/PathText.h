// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths move between the widgets' texts and the file layer's bytes in the system's file
// name encoding; other texts are UTF-8.

#include <QFile>
#include <QString>

#include <string>

class QLineEdit;

namespace skarvel::gui {

inline std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

inline QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Shows a path in a field and remembers its bytes: a name that is no valid UTF-8 can only be
// shown approximately, yet must still name its file.
void SetPathText(QLineEdit* field, const std::string& path);

// The field's path: the bytes it was given while its text is still the one shown for them,
// else its text as a path.
std::string PathText(const QLineEdit* field);

}  // namespace skarvel::gui
