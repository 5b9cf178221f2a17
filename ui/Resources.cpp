// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Resources.h"

// The pictures live in a static library, where nothing else would pull them in.
static void LoadUiResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    (void)loaded;
}

namespace skarvel::ui {

QIcon ApplicationIcon() {
    LoadUiResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/ui/icons/skarvel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QPixmap FloppiesPicture() {
    LoadUiResources();
    return QPixmap(QStringLiteral(":/ui/floppies.xpm"));
}

}  // namespace skarvel::ui
