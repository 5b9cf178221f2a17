// SPDX-License-Identifier: GPL-3.0-or-later
// "Разрезать" from the window: the busy state, the progress, the outcome boxes, the key
// filter of the part size box, errors over a restored window, a close request mid-split.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "gui/WindowLook.h"
#include "set/Manifest.h"
#include "split/PartSize.h"
#include "split/SplitOutcome.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/MainWindowFixture.h"

namespace skarvel::ui {
namespace {

using testing::Controls;
using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::WriteFile;

// Each test writes its source into the fixture's folder and starts the window on it. The fixture's
// responder records every message box and question, and it answers the questions from the answers
// queued in questionAnswers.
class SplitButtonTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    // Keeps the pattern bytes in content, so each part written can be compared with a slice of it.
    // The window is started with the file's path as its argument.
    TForm1& StartWithMovie(std::size_t size) {
        content = PatternBytes(size);
        WriteFile(folder / "movie.avi", content);
        return Start(QString::fromStdString(folder / "movie.avi"));
    }

    // What a person sees behind a box: the window as it stands.
    struct WindowSeen {
        bool controlsEnabled;
        QString caption;
        int position;
        bool busyCursor;
    };

    // The window counts as enabled only if all six listed controls are enabled. The sample also
    // records the caption, the bar's position and whether the screen cursor is the AppStart one.
    // Called from whileBoxShown, it records the window while a box is open.
    static WindowSeen Look(TForm1& form) {
        bool enabled = true;
        for (QWidget* control : std::initializer_list<QWidget*>{Controls(form).Button1, Controls(form).Button2, Controls(form).Button3,
                                                                 Controls(form).Button4, Controls(form).ComboBox1, Controls(form).ComboBox2}) {
            enabled = enabled && control->isEnabled();
        }
        return {enabled, form.windowTitle(), Controls(form).ProgressBar1->Position(),
                gui::CurrentScreenCursor() == gui::ScreenCursor::AppStart};
    }

    // The source's bytes: with parts of s bytes, part n holds content.substr((n - 1) * s, s).
    std::string content;
};

TEST_F(SplitButtonTest, SplitsWithThePresetAndReportsOverTheFinishedBar) {
    // The preset 10Мб. is 10,000,000 bytes here, so 25,000,000 bytes make three parts: two full
    // ones and 5,000,000 bytes left over.
    TForm1& form = StartWithMovie(25000000);
    std::vector<int> positions;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) { positions.push_back(p); });
    std::vector<WindowSeen> seen;
    bool busyDuringSplit = false;
    // The busy state is checked only at the step to 40, which falls in the middle of the split:
    // Button1 must be disabled and the caption must be the split's caption.
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) {
        if (p == 40) busyDuringSplit = !Controls(form).Button1->isEnabled() && form.windowTitle() == "Skarvel - разрезка файла";
    });
    // whileBoxShown runs while each box is up, so seen holds the window as it stood between the
    // end of the split and the reset of the bar.
    responder.whileBoxShown = [&](const gui::ShownMessageBox&) { seen.push_back(Look(form)); };

    Controls(form).Button1->click();

    // Each full part is 10,000,000 of 25,000,000 bytes, which is 40 percent. The bar reads 40
    // after the first part, 80 after the second and 100 after the remainder, then 0 once the box
    // is closed.
    EXPECT_EQ(positions, (std::vector<int>{0, 40, 80, 100, 0}));
    EXPECT_TRUE(busyDuringSplit);
    ASSERT_EQ(responder.boxes.size(), 1u);
    EXPECT_EQ(responder.boxes[0].text, "Операция по разрезки файлов завершена!");
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Information);
    // The finished box is owned by the form, while the stop box in the mid-split error test has no
    // owner.
    EXPECT_EQ(responder.boxes[0].owner, &form);
    // Behind the box the window is back, the bar still full; it empties after the box.
    EXPECT_TRUE(seen[0].controlsEnabled);
    EXPECT_EQ(seen[0].caption, kMainCaption);
    EXPECT_EQ(seen[0].position, 100);
    EXPECT_FALSE(seen[0].busyCursor);
    EXPECT_EQ(Controls(form).ProgressBar1->Position(), 0);
    EXPECT_EQ(ReadFile(folder / "movie.001"), content.substr(0, 10000000));
    EXPECT_EQ(ReadFile(folder / "movie.002"), content.substr(10000000, 10000000));
    EXPECT_EQ(ReadFile(folder / "movie.003"), content.substr(20000000));
    // Only the head of the manifest is fixed: its lines end in CRLF and the CRC-32 value depends
    // on the pattern bytes.
    EXPECT_TRUE(ReadFile(folder / "movie.crc").starts_with("filename=movie.avi\r\nsize=25000000\r\ncrc32="));
}

// A source whose manifest would take its own name: the box tells, below its text, that the
// manifest was not written.
// Ticked, the choice writes the recovery volumes for that many parts; the bar gives them
// their share and ends full.
TEST_F(SplitButtonTest, TheRecoveryChoiceWritesTheVolumesBesideTheParts) {
    // A custom size is given in kilobytes, so 1000 means 1,024,000 bytes and 2,500,000 bytes make
    // three parts.
    TForm1& form = StartWithMovie(2500000);
    Controls(form).ComboBox1->setEditText(QStringLiteral("1000"));
    auto* recovery = testing::Child<QCheckBox>(form, "CheckBox3");
    auto* count = testing::Child<gui::TSpinEdit>(form, "SpinEdit2");
    recovery->setChecked(true);
    EXPECT_TRUE(count->isEnabled());
    // With two recovery volumes the split writes movie.par2 and the volumes vol0+1 and vol1+1.
    count->SetValue(2);
    std::vector<int> positions;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) { positions.push_back(p); });
    Controls(form).Button1->click();
    ASSERT_EQ(responder.boxes.size(), 1u);
    EXPECT_EQ(responder.boxes[0].text, "Операция по разрезки файлов завершена!");
    EXPECT_TRUE(Exists(folder / "movie.par2"));
    EXPECT_TRUE(Exists(folder / "movie.vol0+1.par2"));
    EXPECT_TRUE(Exists(folder / "movie.vol1+1.par2"));
    // At least three steps are needed, so the last three can be indexed.
    ASSERT_GE(positions.size(), 3u);
    EXPECT_LT(positions[positions.size() - 3], 100);  // the copy's last step leaves room
    // The recovery volumes bring the bar to 100 here, and the step after it is the reset to 0 once
    // the box is closed.
    EXPECT_EQ(positions[positions.size() - 2], 100);
    // Unticked, the split writes the index alone, and the earlier volumes go.
    recovery->setChecked(false);
    EXPECT_FALSE(count->isEnabled());
    // The first split left movie.001 to movie.003 behind, so the second split asks before
    // replacing them, and the single true answer lets it go on.
    responder.questionAnswers = {true};  // the parts are there: replace them
    Controls(form).Button1->click();
    EXPECT_EQ(responder.questions.size(), 1u);
    EXPECT_TRUE(Exists(folder / "movie.par2"));
    // The index is written again, but the volume of the earlier run is removed.
    EXPECT_FALSE(Exists(folder / "movie.vol0+1.par2"));
}

TEST_F(SplitButtonTest, TheSplitsNotesStandBelowItsText) {
    // The source's own name, movie.crc, is the name its manifest would take, so writing the
    // manifest would overwrite the input.
    WriteFile(folder / "movie.crc", "a file that ends in .crc");
    TForm1& form = Start(QString::fromStdString(folder / "movie.crc"));
    Controls(form).Button1->click();
    // The expected text is the finished message, then a blank line, then the note built from the
    // manifest's path and its reason.
    EXPECT_EQ(responder.Texts(), QStringList{QString::fromStdString(std::string(kSplitDoneText) + "\n\n" +
                                                                    ManifestNotWrittenText(folder / "movie.crc", kManifestIsAnInputText))});
    // The input keeps its bytes, so the manifest was not written over it.
    EXPECT_EQ(ReadFile(folder / "movie.crc"), "a file that ends in .crc");
}

TEST_F(SplitButtonTest, AnInvalidSizeWarnsOverARestoredWindowAndWritesNothing) {
    TForm1& form = StartWithMovie(70000);
    // The texts are zero, empty, a preset with trailing characters, a negative number and a preset
    // with a digit after it. The last one is what the key filter yields when a digit is typed
    // after a whole preset.
    for (const char* text : {"0", "", "50Мб.", "-5", "10Мб.5"}) {
        SCOPED_TRACE(text);
        // The list is cleared each round, so the count checks only this round's box.
        responder.boxes.clear();
        Controls(form).ComboBox1->setEditText(QString::fromUtf8(text));  // as typed or pasted
        Controls(form).Button1->click();
        ASSERT_EQ(responder.boxes.size(), 1u);
        EXPECT_EQ(responder.boxes[0].text, "Размер частей файла указан неверно!");
        EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Warning);
        EXPECT_TRUE(Look(form).controlsEnabled);
        EXPECT_EQ(form.windowTitle(), kMainCaption);
        EXPECT_FALSE(Exists(folder / "movie.001"));
    }
    // Parts of one kilobyte: 65,535 kilobytes would take 65,536 parts, more than the counter holds.
    testing::WriteSparseFile(folder / "movie.avi", 65535 * 1024);
    Controls(form).ComboBox1->setEditText(QStringLiteral("1"));
    responder.boxes.clear();
    Controls(form).Button1->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Размер частей файла указан неверно!"});
    EXPECT_FALSE(Exists(folder / "movie.001"));
}

// "1" completes to the first preset that begins with it, "1.4Мб.", and "10" completes to "10Мб.".
// "1024" matches no preset and stays as typed. Letters, dots, minus signs, blanks and Cyrillic
// keys are dropped, and backspaces erase.
TEST_F(SplitButtonTest, TheKeyFilterLetsOnlyDigitsAndBackspaceReachTheCompletion) {
    TForm1& form = StartWithMovie(10);
    QLineEdit* field = Controls(form).ComboBox1->lineEdit();
    struct Case {
        QString keys;
        QString text;
    };
    const Case cases[] = {{"1", "1.4Мб."},  {"10", "10Мб."},   {"1024", "1024"}, {"6", "640Кб."},
                          {"640", "640Кб."}, {"a.- Я2", "2"},  {"2\b\b", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        // The field is cleared before each case, so no completion carries over from the case
        // before.
        field->clear();
        testing::TypeKeys(Controls(form).ComboBox1, c.keys);
        EXPECT_EQ(field->text(), c.text);
    }
    // A digit after a whole preset, with only the caret there, is put after it.
    field->setText(QStringLiteral("10Мб."));
    // end(false) moves the caret to the end without a selection, so the typed digit is appended
    // and does not replace the completed tail.
    field->end(false);
    testing::TypeKeys(Controls(form).ComboBox1, QStringLiteral("5"));
    EXPECT_EQ(field->text(), "10Мб.5");
    // This text resolves to a part size of 0, and the invalid-size test warns for the same text.
    EXPECT_EQ(ResolvePartSize(field->text().toStdString()), 0);
}

TEST_F(SplitButtonTest, AnErrorMidSplitShowsTheStopBoxOverARestoredWindow) {
    // With 640 kilobytes per part (655,360 bytes each), the source makes exactly three parts.
    TForm1& form = StartWithMovie(3 * 655360);
    Controls(form).ComboBox1->setEditText(QStringLiteral("640Кб."));
    testing::UnflushedSystemCalls calls;
    // The manifest without its CRC-32, the first part, and 1000 bytes of the second.
    calls.diskSpace = std::ssize(ManifestText({"movie.avi", 3 * 655360, std::nullopt})) + 655360 + 1000;
    ScopedSystemCalls scope(calls);
    std::vector<WindowSeen> seen;
    responder.whileBoxShown = [&](const gui::ShownMessageBox&) { seen.push_back(Look(form)); };

    Controls(form).Button1->click();

    ASSERT_EQ(responder.boxes.size(), 1u);
    EXPECT_EQ(responder.boxes[0].text,
              QString::fromStdString("Stream write error: \"" + (folder / "movie.002") + "\". No space left on device."));
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Stop);
    // The stop box has no owner, unlike the finished box, which the form owns.
    EXPECT_EQ(responder.boxes[0].owner, nullptr);
    EXPECT_TRUE(seen[0].controlsEnabled);
    EXPECT_EQ(seen[0].caption, kMainCaption);
    // The bar is already back at 0 while the stop box shows, whereas after a success it still
    // reads 100.
    EXPECT_EQ(seen[0].position, 0);
    EXPECT_FALSE(seen[0].busyCursor);
    // The partial second part stays on disk with the bytes written before the failure.
    EXPECT_EQ(ReadFile(folder / "movie.002"), content.substr(655360, 1000));
}

TEST_F(SplitButtonTest, AConversionErrorEndsTheCommandOverARestoredWindow) {
    TForm1& form = StartWithMovie(10);
    // Without its dot, "10Мб" is no preset. Its conversion error is shown with the system's own
    // text, and the window is restored afterwards.
    Controls(form).ComboBox1->setEditText(QStringLiteral("10Мб"));
    Controls(form).Button1->click();
    EXPECT_EQ(responder.Texts(), QStringList{"'10Мб' is not a valid integer value."});
    EXPECT_TRUE(Look(form).controlsEnabled);
    EXPECT_EQ(form.windowTitle(), kMainCaption);
}

TEST_F(SplitButtonTest, ACloseRequestDuringASplitEndsTheProgramOnlyAfterItsBox) {
    TForm1& form = StartWithMovie(25000000);
    // Closing the form at the 40 step opens the question while the split is still running.
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) {
        if (p == 40) form.close();  // the close box, while the split runs
    });
    // The click is queued, so it runs inside application.Run(). Run returns only after the split,
    // its box and the close have finished.
    QTimer::singleShot(0, [&] { Controls(form).Button1->click(); });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Прервать операцию?"});  // answered Нет
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по разрезки файлов завершена!"});
    // The third part is whole, which shows the split ran to its end after the question.
    EXPECT_EQ(ReadFile(folder / "movie.003"), content.substr(20000000));
}

TEST_F(SplitButtonTest, StoppingAtTheCloseBoxRemovesThePartsAndEndsTheProgram) {
    TForm1& form = StartWithMovie(25000000);
    // movie.009 is not one of this split's three parts, so removing the parts must leave it alone.
    WriteFile(folder / "movie.009", "not of this split");
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) {
        if (p == 40) form.close();
    });
    // Answering yes to the close question stops the split: no finished box appears, the written
    // parts are removed and the source is left unchanged.
    responder.questionAnswers = {true};
    QTimer::singleShot(0, [&] { Controls(form).Button1->click(); });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(responder.boxes.empty());
    for (const char* gone : {"movie.001", "movie.002", "movie.003"}) EXPECT_FALSE(Exists(folder / gone)) << gone;
    EXPECT_EQ(ReadFile(folder / "movie.009"), "not of this split");
    EXPECT_EQ(ReadFile(folder / "movie.avi"), content);
}

TEST_F(SplitButtonTest, ExistingPartsAreReplacedOnlyAfterTheQuestion) {
    TForm1& form = StartWithMovie(1000);
    WriteFile(folder / "movie.001", "older part");
    responder.questionAnswers = {false};
    Controls(form).Button1->click();
    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Части файла movie.avi уже существуют (1). Заменить?"});
    EXPECT_EQ(responder.questions[0].owner, &form);
    // Answering no ends the command without any box and leaves the older part unchanged.
    EXPECT_TRUE(responder.boxes.empty());
    EXPECT_EQ(ReadFile(folder / "movie.001"), "older part");
    EXPECT_TRUE(Look(form).controlsEnabled);

    responder.questionAnswers = {true};
    Controls(form).Button1->click();
    // 1000 bytes fit in one part, so movie.001 becomes the whole source.
    EXPECT_EQ(ReadFile(folder / "movie.001"), content);
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по разрезки файлов завершена!"});
}

TEST_F(SplitButtonTest, ANameThatIsNoValidUtf8StillNamesItsFile) {
    // The byte \xe9 on its own is not valid UTF-8, yet the part name must keep the same raw byte.
    const std::string name = folder / "caf\xe9.avi";  // Latin-1, as an old disc may hold it
    WriteFile(name, "bytes");
    // The name is passed as a std::string without going through QString, so its raw bytes reach
    // Start.
    TForm1& form = Start(name);
    Controls(form).Button1->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по разрезки файлов завершена!"});
    EXPECT_EQ(ReadFile(folder / "caf\xe9.001"), "bytes");
}

TEST_F(SplitButtonTest, ASplitAfterAJoinMovesTheBarAgainstAHundredAgain) {
    testing::WriteSparseFile(folder / "movie.avi", 25000000);  // only the bar is watched
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    // The join runs first and leaves the bar's maximum set for its own work.
    Controls(form).Button2->click();  // a join scales the bar to the files it lists: here 1
    std::vector<int> maxima;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet,
                     [&](int) { maxima.push_back(Controls(form).ProgressBar1->Max()); });
    Controls(form).Button1->click();
    // All five steps of the split see a maximum of 100, so the split sets the scale again before
    // it moves the bar.
    EXPECT_EQ(maxima, (std::vector<int>{100, 100, 100, 100, 100}));
}

TEST_F(SplitButtonTest, TheButtonPressedHasTheFocusAgainAfterTheCommand) {
    TForm1& form = StartWithMovie(1000);
    Controls(form).Button1->setFocus();
    // Return on the focused button runs the split. Afterwards the focus is back on Button1, even
    // though a box was shown in between.
    QTest::keyClick(Controls(form).Button1, Qt::Key_Return);
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по разрезки файлов завершена!"});
    EXPECT_EQ(form.focusWidget(), Controls(form).Button1);
}

TEST_F(SplitButtonTest, TheOptionsStayUsableDuringASplit) {
    testing::WriteSparseFile(folder / "movie.avi", 25000000);
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    bool usable = false;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int p) {
        // The options are sampled at the 40 step, in the middle of the split, while the command
        // buttons are disabled.
        if (p == 40) usable = Controls(form).CheckBox1->isEnabled() && Controls(form).CheckBox2->isEnabled();
    });
    Controls(form).Button1->click();
    EXPECT_TRUE(usable);
}

}  // namespace
}  // namespace skarvel::ui
