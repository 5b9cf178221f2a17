// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TProgressBar.h"

#include <algorithm>
#include <cmath>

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

void TProgressBar::ShowPartway(double position) {
    const double shown = std::clamp(position, static_cast<double>(min_), static_cast<double>(max_));
    setValue(static_cast<int>(std::lround(shown * kStepsPerPosition)));
}

// The bar moves in steps finer than a position, so that it also moves inside a long part.
void TProgressBar::Show() {
    setRange(min_ * kStepsPerPosition, max_ * kStepsPerPosition);
    setValue(std::clamp(position_, min_, max_) * kStepsPerPosition);
}

}  // namespace skarvel::gui
