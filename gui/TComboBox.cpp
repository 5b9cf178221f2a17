// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TComboBox.h"

#include <algorithm>

#include <QDropEvent>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMimeData>

#include "gui/ComboCompletion.h"

namespace skarvel::gui {
namespace {

// Positions in the field count characters; QString counts UTF-16 units.
std::size_t CharacterIndex(const QString& text, int utf16Index) {
    return static_cast<std::size_t>(text.left(utf16Index).toUcs4().size());
}

int Utf16Index(const std::u32string& text, std::size_t characterIndex) {
    return static_cast<int>(QString::fromUcs4(text.data(), static_cast<qsizetype>(characterIndex)).size());
}

std::u32string ToUtf32(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

// The character a key press types, 0 for one that types none (arrows, shortcuts).
char32_t TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) return kBackspace;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QList<uint> codes = event.text().toUcs4();
    if (codes.size() != 1 || codes.front() < 0x20 || codes.front() == 0x7F) return 0;
    return codes.front();
}

}  // namespace

TComboBox::TComboBox(QWidget* parent, int maxLength) : QComboBox(parent), maxLength_(maxLength) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setMaxLength(maxLength);
    lineEdit()->installEventFilter(this);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TComboBox::FitEntries);
    // A chosen entry shows from its start, all of it selected, as the next key replaces it.
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        lineEdit()->setSelection(static_cast<int>(text.size()), -static_cast<int>(text.size()));
    });
}

// The limit is on what is typed: an entry of the list is taken whole, however long, and the
// list is wide enough to show each one.
void TComboBox::FitEntries() {
    int longest = maxLength_;
    for (int i = 0; i < count(); ++i) longest = std::max(longest, static_cast<int>(itemText(i).size()));
    lineEdit()->setMaxLength(longest);
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
    view()->setTextElideMode(Qt::ElideNone);
    view()->setMinimumWidth(std::max(widest, view()->sizeHintForColumn(0)) + 2 * view()->frameWidth() + 16);
}

void TComboBox::showPopup() {
    FitEntries();
    QComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
    if (!TakeTypedKey(event)) QComboBox::keyPressEvent(event);
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && TakeTypedKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (watched == lineEdit() && event->type() == QEvent::Drop && TakeDroppedText(static_cast<QDropEvent*>(event))) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// Dropped text is typed where it lands, one character after the other, so the key handler
// sees each as it sees the keyboard's.
bool TComboBox::TakeDroppedText(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasText() || data->hasUrls() || lineEdit()->isReadOnly()) return false;
    QLineEdit* field = lineEdit();
    field->deselect();
    field->setCursorPosition(field->cursorPositionAt(event->position().toPoint()));
    for (const uint code : data->text().toUcs4()) {
        if (code >= 0x20 && code != 0x7F) TypeCharacter(code);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool TComboBox::TakeTypedKey(QKeyEvent* event) {
    const char32_t typed = TypedCharacter(*event);
    if (typed == 0) return false;
    TypeCharacter(typed);
    event->accept();
    return true;
}

void TComboBox::TypeCharacter(char32_t key) {
    if (OnKeyPress) OnKeyPress(key);
    if (key == 0) return;

    QLineEdit* field = lineEdit();
    const QString text = field->text();
    ComboText before;
    before.text = ToUtf32(text);
    if (field->hasSelectedText()) {
        before.selectionStart = CharacterIndex(text, field->selectionStart());
        before.selectionLength = CharacterIndex(text, field->selectionEnd()) - before.selectionStart;
    } else {
        before.selectionStart = CharacterIndex(text, field->cursorPosition());
    }
    std::vector<std::u32string> entries;
    for (int i = 0; i < count(); ++i) entries.push_back(ToUtf32(itemText(i)));

    const ComboText after = ApplyTypedCharacter(before, key, entries, static_cast<std::size_t>(maxLength_));
    if (after.itemIndex >= 0) setCurrentIndex(after.itemIndex);
    field->setText(QString::fromUcs4(after.text.data(), static_cast<qsizetype>(after.text.size())));
    const int start = Utf16Index(after.text, after.selectionStart);
    const int end = Utf16Index(after.text, after.selectionStart + after.selectionLength);
    if (end > start) {
        field->setSelection(start, end - start);
    } else {
        field->setCursorPosition(start);
    }
}

}  // namespace skarvel::gui
