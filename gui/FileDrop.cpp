// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace skarvel::gui {

// The filter is parented to the window, so Qt deletes it with the window; only controls that exist
// at this point get the filter, and one added later is not watched.
FileDrop::FileDrop(QWidget* window, std::function<bool()> takesDrops, std::function<void(const QString& path)> dropped)
    : QObject(window), takesDrops_(std::move(takesDrops)), dropped_(std::move(dropped)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A drag over a control reaches that control first, so each child needs the filter too;
    // otherwise a line edit could accept the file's address as text.
    for (QWidget* control : window->findChildren<QWidget*>()) control->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    // Returning false lets every other event reach its target unchanged.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    // Text without addresses is a control's own business.
    if (drop->mimeData() == nullptr || !drop->mimeData()->hasUrls()) return false;
    // While the window takes no drops the data is not examined at all, and the drop is refused
    // just as a folder would be.
    const std::optional<QString> file = takesDrops_() ? DroppedFile(*drop->mimeData()) : std::nullopt;
    if (!file) {
        // Ignoring and then returning true consumes the event, so the control underneath cannot
        // accept the drag itself and the cursor shows it as refused.
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // DragEnter and DragMove only accept, so the cursor shows a copy; the callback runs once, on
    // the drop itself.
    if (type == QEvent::Drop) dropped_(*file);
    return true;
}

std::optional<QString> DroppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // Only the first address counts: if the first is not a local file, a later local one in the
    // same drop is still refused.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
    return path;
}

}  // namespace skarvel::gui
