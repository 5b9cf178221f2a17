// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

namespace skarvel::ui {

// The program's icon in its five sizes, 16 to 64 pixels.
QIcon ApplicationIcon();

// The prompt's picture: three floppy disks in a cascade, an arrow from each to the next.
QPixmap FloppiesPicture();

}  // namespace skarvel::ui
