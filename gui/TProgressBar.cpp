// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TProgressBar.h"

#include <algorithm>

#include "base/Errors.h"

namespace skarvel::gui {

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Show();
}

void TProgressBar::SetMaximum(int maximum) {
    if (maximum < min_) throw EPropertyOutOfRange("TProgressBar");
    max_ = maximum;
    Show();
}

void TProgressBar::SetPosition(int position) {
    position_ = position;
    Show();
    emit PositionSet(position);
}

void TProgressBar::Show() {
    setRange(min_, max_);
    setValue(std::clamp(position_, min_, max_));
}

}  // namespace skarvel::gui
