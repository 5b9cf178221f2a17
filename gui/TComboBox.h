// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An editable drop-down that completes typed characters from its own list (see
// ComboCompletion.h) and hands every typed character to a key handler first, which may
// discard it; so does dropped text, character by character. Pasted text and entries chosen
// from the list pass unchanged.

#include <QComboBox>

#include <functional>

class QDropEvent;

namespace skarvel::gui {

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    TComboBox(QWidget* parent, int maxLength);

    // Called with each typed character before the box handles it; setting it to 0 discards
    // it. Backspace arrives as 8.
    std::function<void(char32_t& key)> OnKeyPress;

    // Handles one typed character as if it came from the keyboard.
    void TypeCharacter(char32_t key);

protected:
    // The platform hands typed keys to the box, which passes them on to its text field;
    // a key that reaches the field directly is caught there.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list is made as wide as its entries in the font they are shown in by then.
    void showPopup() override;

private:
    // Takes the key when it types a character; false leaves it to the box.
    bool TakeTypedKey(QKeyEvent* event);
    bool TakeDroppedText(QDropEvent* event);
    void FitEntries();

    int maxLength_;
};

}  // namespace skarvel::gui
