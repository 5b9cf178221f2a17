// SPDX-License-Identifier: GPL-3.0-or-later
// "Соеденить" from the window: the target folder, the count for the progress bar, the size
// indicator, the outcome boxes, and errors over a restored window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/WindowLook.h"
#include "join/JoinOutcome.h"
#include "platform/Paths.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/UnusableManifests.h"

namespace skarvel::ui {
namespace {

using testing::Child;
using testing::Controls;
using testing::Exists;
using testing::ReadFile;
using testing::WriteFile;

// The fixture provides `folder`, `Start` and `responder`. `responder` records shown boxes,
// questions and folder dialogs, and gives scripted answers from `questionAnswers` and
// `folderAnswers` in turn.
class JoinButtonTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    // Parts go in folder/D so that a separate output folder such as folder/out stays apart from
    // them.
    JoinButtonTest() { std::filesystem::create_directory(folder / "D"); }

    TForm1& StartWith(const std::string& firstPart) { return Start(QString::fromStdString(firstPart)); }

    // The state every command must leave the window in, whether it succeeded or failed: all six
    // buttons and boxes enabled, the main caption back, the bar at 0 or 1, the size label empty,
    // and the default cursor.
    bool WindowRestored(TForm1& form) const {
        for (QWidget* control : std::initializer_list<QWidget*>{Controls(form).Button1, Controls(form).Button2, Controls(form).Button3,
                                                                 Controls(form).Button4, Controls(form).ComboBox1, Controls(form).ComboBox2}) {
            if (!control->isEnabled()) return false;
        }
        return form.windowTitle() == kMainCaption && Controls(form).ProgressBar1->Position() <= 1 &&
               Controls(form).Label5->text().isEmpty() && gui::CurrentScreenCursor() == gui::ScreenCursor::Default;
    }
};

TEST_F(JoinButtonTest, JoinsFromOneFolderOverAnOldJoinedFile) {
    WriteFile(folder / "D/movie.001", "0123456789");
    WriteFile(folder / "D/movie.002", "abcdefghij");
    WriteFile(folder / "D/movie.avi", "an older joined file, longer than the new one");
    TForm1& form = StartWith(folder / "D/movie.001");
    // The maximum and the caption are sampled the first time the bar reaches 2, while the join
    // runs. After the end both are reset, so reading them later would prove nothing.
    int maximum = 0;
    QString caption;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int position) {
        if (position == 2 && caption.isEmpty()) {
            maximum = Controls(form).ProgressBar1->Max();
            caption = form.windowTitle();
        }
    });
    int shownAtBox = 0;
    // Records where the bar stood at the moment the completion box appeared.
    responder.whileBoxShown = [&](const gui::ShownMessageBox&) { shownAtBox = Controls(form).ProgressBar1->Position(); };
    // Answers Да to the replace question for the existing movie.avi.
    responder.questionAnswers = {true};

    Controls(form).Button2->click();

    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Файл movie.avi уже существует. Заменить?"});
    EXPECT_EQ(responder.questions[0].owner, &form);
    EXPECT_EQ(maximum, 2);  // the set's parts, movie.001 and movie.002
    EXPECT_EQ(caption, "Skarvel - сборка файла");
    // The old file was longer than the joined result, so an exact match also shows that none of
    // its tail was left behind.
    EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "0123456789abcdefghij");
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
    EXPECT_EQ(responder.boxes[0].owner, &form);
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Information);
    EXPECT_EQ(shownAtBox, 2);  // the bar at its maximum behind the box
    EXPECT_EQ(Controls(form).ProgressBar1->Position(), 0);
    EXPECT_TRUE(WindowRestored(form));
}

// A set split with the recovery choice, a part gone since: the join rebuilds it, and its box
// says so below its text.
TEST_F(JoinButtonTest, APartRebuiltFromTheRecoveryFilesIsNamedInTheBox) {
    // The set is first made by a split with the recovery choice. Then the original and the second
    // part are deleted, and the join starts from the first part.
    const std::string content = testing::PatternBytes(2500000, 4);
    WriteFile(folder / "D/movie.avi", content);
    TForm1& form = StartWith(folder / "D/movie.avi");
    Controls(form).ComboBox1->setEditText(QStringLiteral("1000"));
    Child<QCheckBox>(form, "CheckBox3")->setChecked(true);
    Controls(form).Button1->click();
    ASSERT_TRUE(Exists(folder / "D/movie.vol0+1.par2"));
    std::filesystem::remove(folder / "D/movie.avi");
    std::filesystem::remove(folder / "D/movie.002");
    // Chooses the first part the same way the file dialog would.
    form.FileChosen(folder / "D/movie.001");
    Controls(form).Button2->click();
    // The first box comes from the split, the second from the join.
    ASSERT_EQ(responder.boxes.size(), 2u);
    EXPECT_EQ(responder.boxes[1].text, "Операция по соединению файлов выполнена!\n\n"
                                       "Часть файла movie.002 восстановлена по файлам восстановления");
    // Compared with == so that a failure does not print 2500000 bytes.
    EXPECT_TRUE(ReadFile(folder / "D/movie.avi") == content);
    EXPECT_TRUE(WindowRestored(form));
}

// movie.001 and movie.002 with the manifest of "0123456789abcdefghij" beside them.
TEST_F(JoinButtonTest, TheManifestChecksTheSetBeforeAndTheSumAfterAndIsNoPart) {
    WriteFile(folder / "D/movie.001", "0123456789");
    WriteFile(folder / "D/movie.002", "abcdefghij");
    // The manifest states the joined name, its size of 20, and the CRC-32 of the 20 bytes the two
    // parts make.
    WriteFile(folder / "D/movie.crc", "filename=movie.avi\r\nsize=20\r\ncrc32=" + std::string("638C0D29") + "\r\n");
    TForm1& form = StartWith(folder / "D/movie.001");
    int maximum = 0;
    // Keeps the largest maximum seen at any position change, so a moment when the .crc file
    // counted as a part would show.
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet,
                     [&](int) { maximum = std::max(maximum, Controls(form).ProgressBar1->Max()); });
    Controls(form).Button2->click();
    EXPECT_EQ(maximum, 2);  // the manifest is listed with the parts but is none
    EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "0123456789abcdefghij");
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});

    // Same size, different sum: only the CRC comparison can catch this.
    WriteFile(folder / "D/movie.002", "abcdefghiJ");  // one byte wrong
    responder.boxes.clear();
    // Replacing the movie.avi from the first join needs a Да.
    responder.questionAnswers = {true};
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Контрольная сумма собранного файла не совпадает!\n\n"
                                             "Ожидалось: размер 20, CRC-32 638C0D29; "
                                             "получено: размер 20, CRC-32 58E22DE1"});
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Warning);
    // The mismatched file stays on disk. The box only warns.
    EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "0123456789abcdefghiJ");  // kept: the user decides

    // Parts after the set's end are named below the completion text.
    WriteFile(folder / "D/movie.002", "abcdefghij");
    WriteFile(folder / "D/movie.003", "left over");
    responder.boxes.clear();
    responder.questionAnswers = {true};
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!\n\n"
                                             "Части после конца набора не соединены: movie.003"});
    // Removed so that the next step sees only a gap in the set.
    std::filesystem::remove(folder / "D/movie.003");

    // With movie.002 missing, the set check refuses before anything is written. No replace
    // question comes, since movie.avi has also been removed.
    std::filesystem::remove(folder / "D/movie.002");
    std::filesystem::remove(folder / "D/movie.avi");
    responder.boxes.clear();
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Не найдена часть файла: movie.002!"});
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Warning);
    EXPECT_FALSE(Exists(folder / "D/movie.avi"));
    EXPECT_TRUE(WindowRestored(form));
}

TEST_F(JoinButtonTest, TheSizeIndicatorFollowsEachPartAndIsClearedAtTheEnd) {
    WriteFile(folder / "D/a.001", "0123456789");
    WriteFile(folder / "D/a.002", "abcdefghij");
    WriteFile(folder / "D/a.003", "XYZ");
    TForm1& form = StartWith(folder / "D/a.001");
    QStringList shown;
    // With an interval of 0, the timer fires every time the join lets events through, which
    // samples the label during the command.
    QTimer watcher;  // runs whenever the join lets messages through
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Only non-empty texts that differ from the last recorded one are kept.
        if (!Controls(form).Label5->text().isEmpty() && (shown.isEmpty() || shown.back() != Controls(form).Label5->text())) {
            shown << Controls(form).Label5->text();
        }
    });
    watcher.start(0);
    Controls(form).Button2->click();
    // 10 bytes are 0.0098 Кб, shown as 0,01, and 20 bytes are 0.0195 Кб, shown as 0,02. The full
    // 23 bytes also round to 0,02, so the list stays the same either way.
    EXPECT_EQ(shown, (QStringList{"0,01 Кб", "0,02 Кб"}));
    EXPECT_EQ(ReadFile(folder / "D/a.avi").size(), 23u);
    EXPECT_TRUE(Controls(form).Label5->text().isEmpty());
}

// A first join into folder/out leaves that path behind. A file of 5 bytes written there would read
// 0,00 Кб if the indicator still followed it.
TEST_F(JoinButtonTest, AfterAJoinIntoAFolderOfItsOwnTheIndicatorFollowsTheFileBesideTheParts) {
    WriteFile(folder / "D/a.001", std::string(2048, '1'));
    WriteFile(folder / "D/a.002", "2");
    std::filesystem::create_directory(folder / "out");
    TForm1& form = StartWith(folder / "D/a.001");
    Controls(form).CheckBox1->setChecked(true);
    responder.folderAnswers = {QString::fromStdString(folder / "out")};
    Controls(form).Button2->click();
    WriteFile(folder / "out/a.avi", "small");  // what a stale path would show

    Controls(form).CheckBox1->setChecked(false);
    QStringList shown;
    QTimer watcher;  // runs whenever the join lets messages through
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString text = Controls(form).Label5->text();
        if (!text.isEmpty() && (shown.isEmpty() || shown.back() != text)) shown << text;
    });
    watcher.start(0);
    Controls(form).Button2->click();
    // 2048 bytes after the first part are 2,00 Кб, and 2049 bytes after the second are still 2,00
    // Кб.
    EXPECT_EQ(shown, QStringList{"2,00 Кб"});
    EXPECT_EQ(ReadFile(folder / "D/a.avi").size(), 2049u);
}

// The bar is scaled to the set's parts, not to what a listing of the folder shows: a hidden
// part counts as any other.
TEST_F(JoinButtonTest, AHiddenFirstPartAloneJoinsWithTheBarScaledToIt) {
    WriteFile(folder / "D/.movie.001", "x");
    TForm1& form = StartWith(folder / "D/.movie.001");
    int maximum = 0;
    responder.whileBoxShown = [&](const gui::ShownMessageBox&) { maximum = Controls(form).ProgressBar1->Max(); };
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
    EXPECT_EQ(maximum, 1);
    EXPECT_EQ(ReadFile(folder / "D/.movie.avi"), "x");
    EXPECT_TRUE(WindowRestored(form));
}

// With the extension 002, the joined name would be movie.002, which is one of the parts.
TEST_F(JoinButtonTest, AnExtensionThatNamesAPartIsRefusedAndNoPartIsTouched) {
    WriteFile(folder / "D/movie.001", "part one");
    WriteFile(folder / "D/movie.002", "part two");
    TForm1& form = StartWith(folder / "D/movie.001");
    Controls(form).ComboBox2->setEditText(QStringLiteral("002"));
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(), QStringList{"Имя собираемого файла совпадает с именем одной из частей!"});
    EXPECT_EQ(responder.boxes[0].icon, gui::MessageIcon::Warning);
    EXPECT_EQ(ReadFile(folder / "D/movie.001"), "part one");
    EXPECT_EQ(ReadFile(folder / "D/movie.002"), "part two");
    EXPECT_TRUE(WindowRestored(form));
}

// A join that was refused before it ran shows no bar behind its box, full or otherwise.
TEST_F(JoinButtonTest, TheBarIsEmptyBehindTheBoxOfARefusedJoin) {
    WriteFile(folder / "D/movie.001", "0123456789");
    WriteFile(folder / "D/movie.002", "abcdefghij");
    TForm1& form = StartWith(folder / "D/movie.001");
    struct Case {
        const char* refusal;
        const char* extension;
        bool withManifest;  // of three parts, so that the set check finds one missing
        QString text;
    };
    const Case cases[] = {
        {"by the set check", "avi", true, "Не найдена часть файла: movie.003!"},
        {"by the joined name", "002", false, "Имя собираемого файла совпадает с именем одной из частей!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        if (c.withManifest) {
            // A size of 25 needs more than the two 10-byte parts, so the set check looks for a
            // movie.003. The stated sum is never reached.
            WriteFile(folder / "D/movie.crc", "filename=movie.avi\r\nsize=25\r\ncrc32=00000000\r\n");
        } else {
            // The manifest is removed so that only the name clash refuses the join. Removing a
            // file that does not exist only returns false.
            std::filesystem::remove(folder / "D/movie.crc");
        }
        Controls(form).ComboBox2->setEditText(QString::fromLatin1(c.extension));
        std::vector<int> shownAtBox;
        responder.whileBoxShown = [&](const gui::ShownMessageBox&) {
            shownAtBox.push_back(Controls(form).ProgressBar1->Position());
        };
        responder.boxes.clear();
        Controls(form).Button2->click();
        EXPECT_EQ(responder.Texts(), QStringList{c.text});
        // Exactly one box appears, and the bar stays at 0 behind it.
        EXPECT_EQ(shownAtBox, std::vector<int>{0});
        EXPECT_FALSE(Exists(folder / "D/movie.avi"));
        EXPECT_TRUE(WindowRestored(form));
    }
}

TEST_F(JoinButtonTest, TheSeparateFolderGoesWhereChosenAndACancelEndsTheCommand) {
    WriteFile(folder / "D/movie.001", "1");
    std::filesystem::create_directory(folder / "out");
    TForm1& form = StartWith(folder / "D/movie.001");
    Controls(form).CheckBox1->setChecked(true);

    // An empty answer stands for a cancelled folder dialog.
    responder.folderAnswers = {QString()};  // cancelled: nothing is joined, nothing said
    Controls(form).Button2->click();
    EXPECT_EQ(responder.folderTitles.back(), "Выберите папку для сохранения файла:");
    EXPECT_EQ(responder.folderOwners.back(), &form);
    EXPECT_FALSE(Exists(folder / "D/movie.avi"));
    EXPECT_TRUE(responder.boxes.empty());
    EXPECT_TRUE(WindowRestored(form));

    responder.folderAnswers = {QString::fromStdString(folder / "out")};
    // The extension from the second box names the joined file in the chosen folder.
    Controls(form).ComboBox2->setEditText(QStringLiteral("mpeg"));
    Controls(form).Button2->click();
    EXPECT_EQ(ReadFile(folder / "out/movie.mpeg"), "1");

    // A second cancel must not fall back on the folder chosen before, nor on the parts' folder.
    responder.folderAnswers = {QString()};  // cancelled again, with a folder chosen before
    Controls(form).ComboBox2->setEditText(QStringLiteral("txt"));
    Controls(form).Button2->click();
    EXPECT_FALSE(Exists(folder / "out/movie.txt"));
    EXPECT_FALSE(Exists(folder / "D/movie.txt"));
    // The only box comes from the mpeg join. Neither cancel showed one.
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
}

// movie.001 is missing, so opening it fails. No replace question is asked, and the old joined file
// is untouched.
TEST_F(JoinButtonTest, AFirstPartThatVanishedIsTheOpenErrorAndAnOldJoinedFileStays) {
    WriteFile(folder / "D/movie.002", "2");
    WriteFile(folder / "D/movie.avi", "an older joined file");
    TForm1& form = StartWith(folder / "D/movie.001");
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(),
              QStringList{QString::fromStdString("Cannot open file \"" + (folder / "D/movie.001") +
                                                 "\". No such file or directory.")});
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "an older joined file");
    EXPECT_TRUE(WindowRestored(form));
}

// Нет ends the command with nothing written and no box.
TEST_F(JoinButtonTest, NoToReplacingTheJoinedFileWritesNothingAndSaysNothing) {
    WriteFile(folder / "D/movie.001", "new");
    WriteFile(folder / "D/movie.avi", "keep me");
    TForm1& form = StartWith(folder / "D/movie.001");
    responder.questionAnswers = {false};
    Controls(form).Button2->click();
    EXPECT_EQ(responder.QuestionTexts(), QStringList{"Файл movie.avi уже существует. Заменить?"});
    EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "keep me");
    EXPECT_TRUE(responder.boxes.empty());
    EXPECT_TRUE(WindowRestored(form));
}

TEST_F(JoinButtonTest, AFirstPartInAFolderThatIsGoneIsTheOpenError) {
    TForm1& form = StartWith(folder / "gone/movie.001");
    Controls(form).Button2->click();
    EXPECT_EQ(responder.Texts(),
              QStringList{QString::fromStdString("Cannot open file \"" + (folder / "gone/movie.001") +
                                                 "\". No such file or directory.")});
    EXPECT_TRUE(WindowRestored(form));
}

// A manifest that is there but cannot be used: the window asks before anything is written;
// Нет ends the command with nothing written and no box, Да joins without the check.
class UnusableManifestWindowTest : public ::testing::TestWithParam<testing::UnusableManifest>,
                                   protected testing::MainWindowFixture {};

// `make` writes a.crc in one of the unusable forms. `reason` is the text the question quotes for
// it.
TEST_P(UnusableManifestWindowTest, AsksBeforeJoiningWithoutTheCheck) {
    WriteFile(folder / "a.001", "one");
    WriteFile(folder / "a.002", "two");
    GetParam().make(folder / "a.crc");
    TForm1& form = Start(QString::fromStdString(folder / "a.001"));
    const QString question = QStringLiteral("Файл контрольной суммы a.crc не прочитан (") + GetParam().reason +
                             QStringLiteral("). Соединить без проверки?");

    // First Нет, which leaves no joined file and no box. After the questions are cleared, Да joins
    // the parts without the check.
    responder.questionAnswers = {false};
    Controls(form).Button2->click();
    EXPECT_EQ(responder.QuestionTexts(), QStringList{question});
    EXPECT_EQ(responder.questions[0].owner, &form);
    EXPECT_TRUE(responder.boxes.empty());
    EXPECT_FALSE(Exists(folder / "a.avi"));

    responder.questions.clear();
    responder.questionAnswers = {true};
    Controls(form).Button2->click();
    EXPECT_EQ(responder.QuestionTexts(), QStringList{question});
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
    EXPECT_EQ(ReadFile(folder / "a.avi"), "onetwo");
}

// One instance per unusable manifest, each named by its row's `name`.
INSTANTIATE_TEST_SUITE_P(Rows, UnusableManifestWindowTest, ::testing::ValuesIn(testing::UnusableManifests()),
                         [](const auto& info) { return std::string(info.param.name); });

// A relative path from the command line names the file where the program started, also
// after a join has moved the current directory to the parts' folder.
TEST_F(JoinButtonTest, ARelativeFirstPartIsJoinedAgainAfterAJoinMovedTheCurrentDirectory) {
    WriteFile(folder / "D/movie.001", "0123");
    WriteFile(folder / "D/movie.002", "4567");
    // The relative path below is resolved against this directory.
    SetCurrentDirectory(folder.Path());
    TForm1& form = StartWith("D/movie.001");
    EXPECT_EQ(Controls(form).Edit1->text(), "D/movie.001");
    // The first round finds no movie.avi and asks nothing. The second finds the first round's
    // file, and this single Да answers its replace question.
    responder.questionAnswers = {true};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Controls(form).Button2->click();
        EXPECT_EQ(ReadFile(folder / "D/movie.avi"), "01234567");
    }
    // Only the last box is checked: the text of a completed join.
    EXPECT_EQ(responder.Texts().back(), QString::fromStdString(kJoinDoneText));
}

}  // namespace
}  // namespace skarvel::ui
