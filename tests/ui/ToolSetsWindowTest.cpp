// SPDX-License-Identifier: GPL-3.0-or-later
// The window over sets that other tools made: picking the first part fills in the extension
// the set should get, and "Соеденить" joins it whole under that name.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "gui/TComboBox.h"
#include "gui/TSpinEdit.h"

#include "tests/support/MainWindowFixture.h"
#include "tests/support/ToolSets.h"

namespace skarvel::ui {
namespace {

using testing::Controls;
using testing::PatternBytes;
using testing::ReadFile;
using testing::ToolSet;

class ToolSetsWindowTest : public ::testing::TestWithParam<ToolSet>, protected testing::MainWindowFixture {};

TEST_P(ToolSetsWindowTest, JoinsUnderTheNameThatWasMeant) {
    const ToolSet& set = GetParam();
    const std::string content = PatternBytes(testing::kToolSetSize);
    set.make(folder.Path().string(), content);
    TForm1& form = Start();
    responder.fileAnswers = {QString::fromStdString(folder / set.picked)};
    Controls(form).Button3->click();
    if (set.windowStartsBelow) responder.questionAnswers = {*set.windowStartsBelow};

    Controls(form).Button2->click();

    if (set.windowStartsBelow) {
        EXPECT_EQ(responder.QuestionTexts(),
                  QStringList{"Перед выбранной частью есть часть файла rec.001. Начать соединение с неё?"});
    } else {
        EXPECT_TRUE(responder.questions.empty());
    }
    EXPECT_EQ(responder.Texts(), QStringList{"Операция по соединению файлов выполнена!"});
    EXPECT_EQ(ReadFile(folder / set.joined), content.substr(set.windowFrom));
}

class PickingAFirstPartTest : public ::testing::Test, protected testing::MainWindowFixture {};

// Nobody counts parts by hand: the manifest's size over the first part's gives the count.
TEST_F(PickingAFirstPartTest, FillsTheExtensionAndWithSeveralDisksThePartCount) {
    testing::WriteFile(folder / "movie.001", "0123456789");
    testing::WriteFile(folder / "movie.002", "0123456789");
    testing::WriteFile(folder / "movie.003", "01234");
    testing::WriteFile(folder / "movie.crc", "filename=Фильм.mkv\r\nsize=25\r\ncrc32=00000000\r\n");
    TForm1& form = Start(folder / "movie.001");  // picked on the command line
    EXPECT_EQ(Controls(form).ComboBox2->currentText(), "mkv");

    Controls(form).SpinEdit1->SetValue(1);
    Controls(form).CheckBox1->setChecked(true);
    Controls(form).CheckBox2->setChecked(true);
    EXPECT_EQ(Controls(form).SpinEdit1->Value(), 3);

    // Picked again with the option on; a part without a manifest leaves the count alone.
    testing::WriteFile(folder / "arch.7z.001", "7z");
    Controls(form).SpinEdit1->SetValue(5);
    responder.fileAnswers = {QString::fromStdString(folder / "arch.7z.001")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).ComboBox2->currentText(), "7z");
    EXPECT_EQ(Controls(form).SpinEdit1->Value(), 5);
    responder.fileAnswers = {QString::fromStdString(folder / "movie.002")};
    Controls(form).Button3->click();
    EXPECT_EQ(Controls(form).SpinEdit1->Value(), 3);
}

// The box holds five characters; the set's longer extension is still the one it gets.
TEST_F(PickingAFirstPartTest, AnExtensionLongerThanTheBoxIsKeptWhole) {
    testing::WriteFile(folder / "notes.001", "text");
    testing::WriteFile(folder / "notes.crc", "filename=notes.markdown\r\nsize=4\r\ncrc32=" +
                                                 testing::HexCrc(testing::BitwiseCrc32("text")) + "\r\n");
    testing::WriteFile(folder / "site.torrent.001", "seed");
    TForm1& form = Start(folder / "notes.001");
    EXPECT_EQ(Controls(form).ComboBox2->currentText(), "markd");
    Controls(form).Button2->click();
    EXPECT_EQ(ReadFile(folder / "notes.markdown"), "text");

    responder.fileAnswers = {QString::fromStdString(folder / "site.torrent.001")};
    Controls(form).Button3->click();
    Controls(form).Button2->click();
    EXPECT_EQ(ReadFile(folder / "site.torrent"), "seed");
    EXPECT_EQ(responder.Texts(), QStringList({"Операция по соединению файлов выполнена!",
                                              "Операция по соединению файлов выполнена!"}));
}

INSTANTIATE_TEST_SUITE_P(Sets, ToolSetsWindowTest, ::testing::ValuesIn(testing::ToolSets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
