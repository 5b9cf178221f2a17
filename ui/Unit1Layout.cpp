// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls and where they lie, collapsed or with the second options row.
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "base/Translation.h"
#include "gui/Hint.h"
#include "gui/TComboBox.h"
#include "gui/TProgressBar.h"
#include "gui/TSpinEdit.h"
#include "set/JoinedName.h"
#include "split/PartSize.h"

namespace skarvel::ui {
namespace {

constexpr int kClientWidth = 472;

const QStringList kExtensions = {"avi", "wmv", "mpeg", "mp3", "wma", "wav",
                                 "exe", "txt", "doc", "rar", "zip", "pdf"};

// What moves when the second options row is shown: the panel grows by the row's height, the
// controls below it move down by as much, and so does the window's lower edge. The heights are
// the window's inside, whatever frame the window manager puts round it, so that the same
// options always give the same window.
struct OptionsLayout {
    int panelHeight;   // GroupBox2
    int exitTop;       // Button4
    int barTop;        // ProgressBar1, and Label5 beside it
    int clientHeight;  // the window's, without title bar and border
};

constexpr OptionsLayout kCollapsed{.panelHeight = 108, .exitTop = 161, .barTop = 207, .clientHeight = 236};
constexpr int kSecondRowHeight = 29;

constexpr OptionsLayout LayoutFor(bool secondRowShown) {
    const int extra = secondRowShown ? kSecondRowHeight : 0;
    return {kCollapsed.panelHeight + extra, kCollapsed.exitTop + extra, kCollapsed.barTop + extra,
            kCollapsed.clientHeight + extra};
}

template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Labels size themselves to their text, from their place; the widths given are the ones
// the 8-point window font gives, which another font may exceed by a pixel or two.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    QLabel* label = Named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    QPushButton* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

void TForm1::CreateControls() {
    setFixedSize(kClientWidth, kCollapsed.clientHeight);
    Button1 = NewButton(this, "Button1", QString::fromUtf8(_("Разрезать")), {382, 17, 75, 25});
    Button1->setEnabled(false);
    Button2 = NewButton(this, "Button2", QString::fromUtf8(_("Соеденить")), {382, 48, 75, 25});
    Button2->setEnabled(false);

    GroupBox1 = Named(new QGroupBox(QString::fromUtf8(_("Выберите файл")), this), "GroupBox1");
    GroupBox1->setGeometry(13, 12, 356, 62);
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Edit1->setGeometry(14, 25, 299, 21);
    Edit1->setReadOnly(true);
    Button3 = NewButton(GroupBox1, "Button3", QStringLiteral("..."), {318, 24, 24, 23});
    gui::SetHint(Button3, QString::fromUtf8(_("Выбор файла")));

    ProgressBar1 = Named(new gui::TProgressBar(this), "ProgressBar1");
    ProgressBar1->setGeometry(13, kCollapsed.barTop, 356, 17);

    CreateOptionsPanel();

    Button4 = NewButton(this, "Button4", QString::fromUtf8(_("Выход")), {382, kCollapsed.exitTop, 75, 25});
    Label5 = Named(new QLabel(this), "Label5");  // fixed size, unlike the other labels
    Label5->setGeometry(376, kCollapsed.barTop, 89, 18);
    Label5->setAlignment(Qt::AlignCenter);

    const std::vector<QWidget*> order = TabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::CreateOptionsPanel() {
    GroupBox2 = Named(new QGroupBox(QString::fromUtf8(_("Опции")), this), "GroupBox2");
    GroupBox2->setGeometry(13, 84, 356, kCollapsed.panelHeight);

    Label1 = NewLabel(GroupBox2, "Label1", QString::fromUtf8(_("Размер части файла:")), {18, 24, 108, 13});
    ComboBox1 = Named(new gui::TComboBox(GroupBox2, 10), "ComboBox1");
    ComboBox1->setGeometry(133, 21, 71, 21);
    for (const PartSizePreset& preset : kPartSizePresets) ComboBox1->addItem(QString::fromUtf8(_(preset.text.data())));
    ComboBox1->addItem(QString::fromUtf8(_(kFillDiskText.data())));
    ComboBox1->setEditText(QString::fromUtf8(_(kDefaultPartSizeText.data())));
    Label2 = NewLabel(GroupBox2, "Label2", QString::fromUtf8(_("или укажите свой в Кб.")), {216, 24, 118, 13});

    Label3 = NewLabel(GroupBox2, "Label3", QString::fromUtf8(_("Расширение собираемого файла:")), {18, 54, 171, 13});
    ComboBox2 = Named(new gui::TComboBox(GroupBox2, 5), "ComboBox2");
    ComboBox2->setGeometry(196, 51, 69, 21);
    ComboBox2->addItems(kExtensions);
    ComboBox2->setEditText(QString::fromUtf8(kDefaultExtension));
    // In the room the extension's row leaves: off, the split writes only the index.
    CheckBox3 = Named(new QCheckBox(QString::fromUtf8(_("Восст.:")), GroupBox2), "CheckBox3");
    CheckBox3->setGeometry(270, 53, 54, 17);
    gui::SetHint(CheckBox3, QString::fromUtf8(_("Записать при разрезке файлы восстановления: столько частей можно будет потерять "
                                                "или испортить, и они восстановятся")));
    SpinEdit2 = Named(new gui::TSpinEdit(GroupBox2, 1, 9, 1), "SpinEdit2");
    SpinEdit2->setGeometry(325, 51, 28, 21);
    SpinEdit2->setEnabled(false);

    CheckBox1 = Named(new QCheckBox(QString::fromUtf8(_("Сохранять собранный файл в отдельной выбранной папке")), GroupBox2),
                      "CheckBox1");
    CheckBox1->setGeometry(18, 81, 329, 17);
    // Below the collapsed panel's edge: seen only when the panel is expanded.
    CheckBox2 = Named(new QCheckBox(QString::fromUtf8(_("Части файла на разных дисках")), GroupBox2), "CheckBox2");
    CheckBox2->setGeometry(16, 112, 185, 17);
    Label4 = NewLabel(GroupBox2, "Label4", QString::fromUtf8(_("Кол-во част.:")), {225, 113, 65, 13});
    SpinEdit1 = Named(new gui::TSpinEdit(GroupBox2, 1, 999, 3), "SpinEdit1");
    SpinEdit1->setGeometry(296, 108, 43, 22);
    ShowSecondOptionsRow(false);
}

std::vector<QWidget*> TForm1::TabOrder() const {
    return {Button1, Button2, Edit1, Button3, ComboBox1, ComboBox2, CheckBox3, SpinEdit2, CheckBox1, CheckBox2, SpinEdit1, Button4};
}

std::vector<QWidget*> TForm1::BusyStateControls() const {
    return {Button1, Button2, Button3, Button4, ComboBox1, ComboBox2};
}

// The second row lies below the collapsed panel's edge; hidden, it also takes no focus, so
// that neither Tab nor Space reaches an option the user cannot see.
void TForm1::ShowSecondOptionsRow(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBox2, Label4, SpinEdit1}) control->setVisible(shown);
}

void TForm1::PlaceSecondOptionsRow(bool shown) {
    const OptionsLayout layout = LayoutFor(shown);
    ShowSecondOptionsRow(shown);
    GroupBox2->resize(GroupBox2->width(), layout.panelHeight);
    setFixedSize(width(), layout.clientHeight);
    ProgressBar1->move(ProgressBar1->x(), layout.barTop);
    Button4->move(Button4->x(), layout.exitTop);
    Label5->move(Label5->x(), layout.barTop);
}

}  // namespace skarvel::ui
