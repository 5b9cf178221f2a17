// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GuiTesting.h"

#include <QApplication>
#include <QKeyEvent>

namespace skarvel::testing {
namespace {

// An empty string at the head and an empty queue both yield nullopt, a cancel; the empty string is
// still taken off the queue.
std::optional<QString> TakeAnswer(QStringList& answers) {
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

}  // namespace

// The box is recorded before whileBoxShown runs, so the callback already finds it in boxes.
void RecordingResponder::AnswerMessageBox(const gui::ShownMessageBox& box) {
    boxes.push_back(box);
    if (whileBoxShown) whileBoxShown(box);
}

// Answers are taken from the front in turn; once none are left the answer is false.
bool RecordingResponder::AnswerQuestion(const gui::ShownMessageBox& box) {
    questions.push_back(box);
    if (whileQuestionShown) whileQuestionShown(box);
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.erase(questionAnswers.begin());
    return answer;
}

std::optional<QString> RecordingResponder::AnswerFolderBrowser(QWidget* owner, const QString& title,
                                                               const QString& start) {
    folderTitles.push_back(title);
    folderStarts.push_back(start);
    folderOwners.push_back(owner);
    return TakeAnswer(folderAnswers);
}

std::optional<QString> RecordingResponder::AnswerOpenDialog(QWidget*, const QString& presetFile) {
    filePresets.push_back(presetFile);
    return TakeAnswer(fileAnswers);
}

QStringList RecordingResponder::QuestionTexts() const {
    QStringList texts;
    for (const auto& question : questions) texts << question.text;
    return texts;
}

QStringList RecordingResponder::Texts() const {
    QStringList texts;
    for (const auto& box : boxes) texts << box.text;
    return texts;
}

// The key code is the character's upper-case code point and the typed text is the character
// itself; '\b' becomes Key_Backspace with no text. The press and release are sent straight to the
// widget, not through the focus.
void TypeKeys(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const int key = c == '\b' ? Qt::Key_Backspace : static_cast<int>(c.toUpper().unicode());
        const QString typed = c == '\b' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

// A zero-interval single shot fires only once an event loop processes timers, which inside a
// dialog's exec is that dialog's own modal loop.
void WhenModalRuns(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

// The timer repeats every ten seconds, and each time a modal widget is active it is closed and
// fired_ is set. The lambda captures this, and the timer is owned by timer_, so it goes away with
// the watchdog.
ModalWatchdog::ModalWatchdog() : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(10000);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            fired_ = true;
            modal->close();
        }
    });
    timer_->start();
}

ModalWatchdog::~ModalWatchdog() = default;

}  // namespace skarvel::testing
