// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace skarvel::gui {

// Shows `text` in a tooltip after the pointer has rested on the control for 500 ms and
// hides it again after 2,500 ms.
void SetHint(QWidget* control, const QString& text);

// Keeps `text` as the control's hint without showing it, for a window that shows no hints.
void SetHintText(QWidget* control, const QString& text);
// The hint text of a control, empty when it has none.
QString HintOf(const QWidget* control);

}  // namespace skarvel::gui
