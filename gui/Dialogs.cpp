// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "base/Translation.h"
#include "gui/PathText.h"
#include "gui/TApplication.h"
#include "platform/Paths.h"
#include "gui/WindowLook.h"

namespace skarvel::gui {
namespace {

// The installed test responder, or null; ScopedDialogResponder saves and restores it so that
// scopes nest.
DialogResponder* responder = nullptr;

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Stop: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

QString DesktopOrHome() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop location may not exist on disk, and the home folder is used then.
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

}  // namespace

ScopedDialogResponder::ScopedDialogResponder(DialogResponder& installed) : previous_(responder) {
    responder = &installed;
}

ScopedDialogResponder::~ScopedDialogResponder() { responder = previous_; }

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon) {
    // While the program ends now, the box is dropped. Otherwise an installed responder takes it in
    // place of a shown box.
    if (Application().EndingNow()) return;
    const ShownMessageBox box{text, Application().Title(), icon, owner};
    if (responder != nullptr) {
        responder->AnswerMessageBox(box);
        return;
    }
    QMessageBox shown(QtIcon(icon), box.title, text, QMessageBox::Ok, owner);
    shown.setWindowModality(Qt::ApplicationModal);
    shown.exec();
}

bool AskYesNo(QWidget* owner, const QString& text) {
    if (Application().EndingNow()) return false;
    const ShownMessageBox box{text, Application().Title(), MessageIcon::Question, owner};
    // The busy state's cursor would tell the user to wait, not to answer.
    const ScopedArrowCursor arrow;
    // Even a yes from the responder is turned into no if the program began ending while it
    // answered.
    if (responder != nullptr) return responder->AnswerQuestion(box) && !Application().EndingNow();
    QMessageBox shown(QMessageBox::Question, box.title, text, QMessageBox::NoButton, owner);
    // The buttons are added by hand so that they carry the translated labels.
    QPushButton* yes = shown.addButton(QString::fromUtf8(_("Да")), QMessageBox::YesRole);
    QPushButton* no = shown.addButton(QString::fromUtf8(_("Нет")), QMessageBox::NoRole);
    // Нет is both the default and the escape button, so Enter, Escape and the close box all answer
    // no.
    shown.setDefaultButton(no);
    shown.setEscapeButton(no);
    shown.setWindowModality(Qt::ApplicationModal);
    shown.exec();  // closed by TApplication::Terminate as Escape closes it: no button is clicked
    // A box closed without a click leaves clickedButton null, which counts as Нет.
    return shown.clickedButton() == yes && !Application().EndingNow();
}

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title, const QString& start) {
    // `start` is used only when it is given and exists on disk.
    const QString opening = !start.isEmpty() && QDir(start).exists() ? start : DesktopOrHome();
    std::optional<QString> folder;
    if (responder != nullptr) {
        folder = responder->AnswerFolderBrowser(owner, title, opening);
    } else {
        const QString chosen = QFileDialog::getExistingDirectory(owner, title, opening);
        // The system dialog gives an empty string on cancel, which leaves nothing chosen.
        if (!chosen.isEmpty()) folder = chosen;
    }
    // The slash is added on both paths, to a responder's answer as well as the dialog's.
    if (folder && !folder->endsWith('/')) folder->append('/');
    return folder;
}

std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& presetFile) {
    if (responder != nullptr) return responder->AnswerOpenDialog(owner, presetFile);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    // Shown as "Все файлы (*.*)" but matching "*": on this system "*.*" would hide every
    // name without a point.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QString::fromUtf8(_("Все файлы (*.*)")) + QStringLiteral(" (*)"));
    // It opens where a path without a folder would be looked for, as the system's does.
    dialog.setDirectory(FromPath(CurrentDirectory()));
    if (!presetFile.isEmpty()) dialog.selectFile(presetFile);
    // A rejected dialog, or one with nothing selected, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace skarvel::gui
