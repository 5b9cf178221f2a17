// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message boxes, the folder browser and the open-file dialog. Tests install
// a responder that answers them in place of a person; every box shown passes through it.

#include <QString>
#include <QWidget>

#include <optional>

namespace skarvel::gui {

enum class MessageIcon { Information, Warning, Stop, Question };

struct ShownMessageBox {
    QString text;
    QString title;
    MessageIcon icon;
    const QWidget* owner;  // null: the application itself
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual void AnswerMessageBox(const ShownMessageBox& box) = 0;
    // Да (true) or Нет (false) to a question box.
    virtual bool AnswerQuestion(const ShownMessageBox& box) = 0;
    // The folder picked, as the system gives it, or nothing for a cancel; `start` is where the
    // browser opened.
    virtual std::optional<QString> AnswerFolderBrowser(QWidget* owner, const QString& title, const QString& start) = 0;
    // The file chosen, or nothing for a cancel.
    virtual std::optional<QString> AnswerOpenDialog(QWidget* owner, const QString& presetFile) = 0;
};

// Puts the responder in place for its own lifetime.
class ScopedDialogResponder {
public:
    explicit ScopedDialogResponder(DialogResponder& responder);
    ~ScopedDialogResponder();
    ScopedDialogResponder(const ScopedDialogResponder&) = delete;
    ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

private:
    DialogResponder* previous_;
};

// A modal box with an OK button titled with the application's title. Not shown while the
// program ends now (TApplication::EndingNow), and closed when it comes to that.
void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon);

// A modal question with the buttons Да and Нет, Нет the default (also for Escape and the
// close box), titled with the application's title; true for Да. While the program ends now,
// or once it comes to that while the question waits, it is Нет.
bool AskYesNo(QWidget* owner, const QString& text);

// The system's folder browser, starting at `start` when that is given and exists, else at the
// desktop (or home). The chosen folder ends in "/"; nothing when the user cancels.
std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title, const QString& start = QString());

// The open-file dialog with one filter for all files; a typed name of a file that does not
// exist is accepted. `presetFile` fills the name box.
std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& presetFile);

}  // namespace skarvel::gui
