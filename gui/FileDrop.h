// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file dragged from a file manager and dropped anywhere on a window: the first of the
// dropped files is handed on as a chosen one. A folder or a file that is not local is
// refused, and so is every drop while the window says it takes none. No control of the
// window takes a dropped file's address as text.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace skarvel::gui {

class FileDrop : public QObject {
    Q_OBJECT

public:
    // Watches `window` and every control it holds now; owned by the window.
    FileDrop(QWidget* window, std::function<bool()> takesDrops, std::function<void(const QString& path)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> takesDrops_;
    std::function<void(const QString& path)> dropped_;
};

// The local file a drop brings: the first address it holds, when that is a local file that
// is no folder.
std::optional<QString> DroppedFile(const QMimeData& data);

}  // namespace skarvel::gui
