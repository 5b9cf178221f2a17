// SPDX-License-Identifier: GPL-3.0-or-later
// Files dragged from a file manager onto the main window, as drop events on its controls:
// a dropped file is a chosen file; text dropped on the part size box is typed into it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/Paths.h"
#include "tests/support/MainWindowFixture.h"

namespace skarvel::ui {
namespace {

using testing::Controls;

// Drags `data` over the control's middle and drops it, as the platform does; whether the
// window took the drop.
bool Drop(QWidget* control, const QMimeData& data) {
    const QPointF middle(control->width() / 2.0, control->height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &drop);
    return drop.isAccepted();
}

std::unique_ptr<QMimeData> Addresses(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);  // a file manager's text/uri-list
    return data;
}

// The widget under the pointer over the named control: a drop-down's text field.
QWidget* Target(TForm1& form, const char* name) {
    if (std::string(name) == "Form1") return &form;
    QWidget* control = testing::Child<QWidget>(form, name);
    if (auto* box = qobject_cast<gui::TComboBox*>(control)) return box->lineEdit();
    return control;
}

class FileDropTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    QUrl File(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString(folder / name)); }
};

struct DropRow {
    const char* name;
    const char* control;           // where the drop lands
    std::vector<const char*> files;  // in the folder; "dir/" is a folder
    bool webAddressFirst;
    std::optional<const char*> chosen;  // the file the field shows afterwards; none: nothing changed
};

void PrintTo(const DropRow& row, std::ostream* out) { *out << row.name; }

class FileDropCases : public FileDropTest, public ::testing::WithParamInterface<DropRow> {};

TEST_P(FileDropCases, ADroppedFileIsChosenAsWithTheDialog) {
    const DropRow& row = GetParam();
    QList<QUrl> urls;
    if (row.webAddressFirst) urls.push_back(QUrl(QStringLiteral("https://example.org/movie.avi")));
    for (const char* name : row.files) {
        if (std::string(name).ends_with('/')) {
            std::filesystem::create_directory(folder / name);
        } else {
            testing::WriteSparseFile(folder / name, 1400000);
        }
        urls.push_back(File(name));
    }
    TForm1& form = Start();
    const bool taken = Drop(Target(form, row.control), *Addresses(urls));
    EXPECT_EQ(taken, row.chosen.has_value());
    if (row.chosen) {
        EXPECT_EQ(Controls(form).Edit1->text().toStdString(), folder / *row.chosen);
        EXPECT_EQ(Controls(form).GroupBox1->title(), "Выбраный файл: (1,37 Мб)");
        EXPECT_TRUE(Controls(form).Button1->isEnabled());
        EXPECT_EQ(CurrentDirectory(), folder.Path().string());
    } else {
        EXPECT_EQ(Controls(form).Edit1->text(), "");
        EXPECT_EQ(Controls(form).GroupBox1->title(), "Выберите файл");
    }
    // No control took the address as its text.
    EXPECT_EQ(Controls(form).ComboBox1->currentText(), "10Мб.");
    EXPECT_EQ(Controls(form).ComboBox2->currentText(), "avi");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, FileDropCases,
    ::testing::Values(DropRow{"OnTheWindow", "Form1", {"movie.avi"}, false, "movie.avi"},
                      DropRow{"OnTheFileField", "Edit1", {"movie.001"}, false, "movie.001"},
                      DropRow{"OnThePartSizeBox", "ComboBox1", {"movie.avi"}, false, "movie.avi"},
                      DropRow{"OnTheExtensionBox", "ComboBox2", {"movie.avi"}, false, "movie.avi"},
                      DropRow{"OnAButton", "Button1", {"movie.avi"}, false, "movie.avi"},
                      DropRow{"SeveralTakeTheFirst", "Form1", {"b.avi", "a.avi"}, false, "b.avi"},
                      DropRow{"AFolderIsRefused", "Form1", {"dir/"}, false, std::nullopt},
                      DropRow{"AWebAddressIsRefused", "Edit1", {"movie.avi"}, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDropTest, NoDropIsTakenWhileACommandRuns) {
    testing::WriteSparseFile(folder / "movie.avi", 3 * 1024 * 1024);
    testing::WriteSparseFile(folder / "other.avi", 1000);
    TForm1& form = Start(QString::fromStdString(folder / "movie.avi"));
    Controls(form).ComboBox1->setEditText(QStringLiteral("1024"));
    bool taken = true;
    QObject::connect(Controls(form).ProgressBar1, &gui::TProgressBar::PositionSet, [&](int position) {
        if (position == 0) return;
        taken = Drop(&form, *Addresses({File("other.avi")}));
    });
    Controls(form).Button1->click();
    EXPECT_FALSE(taken);
    EXPECT_EQ(Controls(form).Edit1->text().toStdString(), folder / "movie.avi");
}

TEST_F(FileDropTest, TextDroppedOnThePartSizeBoxPassesItsKeyFilter) {
    TForm1& form = Start();
    Controls(form).ComboBox1->setEditText(QString());
    QMimeData text;
    text.setText(QStringLiteral("5 Кб, 7"));
    EXPECT_TRUE(Drop(Controls(form).ComboBox1->lineEdit(), text));
    EXPECT_EQ(Controls(form).ComboBox1->currentText(), "57");
}

}  // namespace
}  // namespace skarvel::ui
