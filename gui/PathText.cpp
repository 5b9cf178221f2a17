// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PathText.h"

#include <QLineEdit>
#include <QVariant>

namespace skarvel::gui {
namespace {

// Two dynamic properties on the field: the original bytes and the text they were displayed as.
constexpr const char* kPathBytes = "pathBytes";
constexpr const char* kPathShown = "pathShown";

}  // namespace

void SetPathText(QLineEdit* field, const std::string& path) {
    const QString shown = FromPath(path);
    field->setProperty(kPathBytes, QByteArray::fromStdString(path));
    field->setProperty(kPathShown, shown);
    field->setText(shown);
}

std::string PathText(const QLineEdit* field) {
    // The stored bytes are used only while the text still equals what was displayed; once the user
    // edits it, the text is encoded again. The isValid check keeps a field that SetPathText never
    // set from matching by accident.
    if (field->property(kPathShown).toString() == field->text() && field->property(kPathBytes).isValid()) {
        return field->property(kPathBytes).toByteArray().toStdString();
    }
    return ToPath(field->text());
}

}  // namespace skarvel::gui
