// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answering the program's boxes and dialogs without a person, and acting inside a modal
// window's loop.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/Dialogs.h"
#include "gui/TApplication.h"

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace skarvel::testing {

// Records every box and answers folder and file questions from queues; an empty answer, or
// none left, is a cancel.
class RecordingResponder : public gui::DialogResponder {
public:
    RecordingResponder() : scope_(*this) {}

    std::vector<gui::ShownMessageBox> boxes;
    // The questions asked, and their answers in turn: true for Да; none left is Нет.
    std::vector<gui::ShownMessageBox> questions;
    std::vector<bool> questionAnswers;
    QStringList folderAnswers;
    std::vector<QString> folderTitles;
    std::vector<const QWidget*> folderOwners;
    std::vector<QString> folderStarts;
    QStringList fileAnswers;
    std::vector<QString> filePresets;
    // Runs while a box or a question is "shown", as a person would look at the window behind
    // it, or take a while to answer.
    std::function<void(const gui::ShownMessageBox&)> whileBoxShown;
    std::function<void(const gui::ShownMessageBox&)> whileQuestionShown;

    void AnswerMessageBox(const gui::ShownMessageBox& box) override;
    bool AnswerQuestion(const gui::ShownMessageBox& box) override;
    std::optional<QString> AnswerFolderBrowser(QWidget* owner, const QString& title, const QString& start) override;
    std::optional<QString> AnswerOpenDialog(QWidget* owner, const QString& presetFile) override;

    QStringList Texts() const;
    QStringList QuestionTexts() const;

private:
    gui::ScopedDialogResponder scope_;
};

// The child widget of that object name; a test that asks for one that is not there fails.
template <typename Widget>
Widget* Child(QObject& parent, const char* name) {
    Widget* found = parent.findChild<Widget*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::logic_error(std::string("no control named ") + name);
    return found;
}

// Types the text into the widget key by key, as a keyboard would, any alphabet; "\b" is
// backspace.
void TypeKeys(QWidget* widget, const QString& text);

// Runs `action` once the next modal loop is running.
void WhenModalRuns(std::function<void()> action);

// Closes whatever modal window is left open after a while, so that a failing test ends
// instead of waiting for a person.
class ModalWatchdog {
public:
    ModalWatchdog();
    ~ModalWatchdog();
    bool Fired() const { return fired_; }

private:
    std::unique_ptr<QTimer> timer_;
    bool fired_ = false;
};

// A fresh application object titled as the program's, for one test.
class ApplicationFixture {
public:
    ApplicationFixture() { application.SetTitle(QStringLiteral("Skarvel")); }
    gui::TApplication application;
};

}  // namespace skarvel::testing
