// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar with these range rules: minimum 1, maximum 100 at start;
// a position below the minimum shows empty and one above the maximum full, and it keeps the
// position it was given; a maximum below the minimum is refused. Between two positions it
// shows how far a long step has come.

#include <QProgressBar>

#include "frontend/ProgressIndicator.h"

namespace skarvel::gui {

class TProgressBar : public QProgressBar, public ProgressIndicator {
    Q_OBJECT

public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    // Raises "TProgressBar property out of range" for a maximum below the minimum.
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    // Moves the bar between two positions; Position() stays the one set last.
    void ShowPartway(double position) override;

    // The steps the bar is drawn in between two positions.
    static constexpr int kStepsPerPosition = 1000;

signals:
    void PositionSet(int position);

private:
    void Show();

    int min_ = 1;
    int max_ = 100;
    int position_ = 1;
};

}  // namespace skarvel::gui
