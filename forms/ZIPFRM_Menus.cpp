// SPDX-License-Identifier: GPL-3.0-or-later
// The menus (the recent archives, About, Exit, Quick Unzip, the PKZIP
// directory, ReadMe) and the hint line's wiring for the whole window.

#include "forms/ABOUT.h"
#include "forms/HintTable.h"
#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "modules/WinUtil.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/HintLine.h"

#include <QAction>
#include <QDir>
#include <QLabel>

void MainFrm::ConnectMenus() {
    for (int i = 0; i < 5; ++i)
        connect(mnuAddOnItem[i], &QAction::triggered, this, [this, i] { mnuAddOnItem_Click(i); });
    connect(mnuabout, &QAction::triggered, this, &MainFrm::mnuabout_Click);
    connect(mnuquick, &QAction::triggered, this, &MainFrm::mnuquick_Click);
    connect(mnuhelp, &QAction::triggered, this, &MainFrm::mnuhelp_Click);
}

void MainFrm::WireHints(QWidget* within) {
    if (!hints)
        hints = new HintLine(LblCue, this);
    // By name, so that every control of the window that the table knows gets its
    // hint, whichever unit built it.
    const QList<QWidget*> controls = within->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const std::optional<QString> hint = MainWindowHint(control->objectName());
        if (!hint)
            continue;
        hints->attach(control, *hint);
        if (!hint->isEmpty() && control->accessibleDescription().isEmpty())
            control->setAccessibleDescription(*hint);
    }
}

QString MainFrm::RecentArchivePath(int index) const {
    // The caption is the date, two blanks and the path; "&" stands doubled in a menu caption.
    QString caption = mnuAddOnItem.at(index)->text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    return TrimBlanks(blank < 0 ? caption : caption.mid(blank + 1));
}

void MainFrm::mnuAddOnItem_Click(int Index) {
    const QString path = RecentArchivePath(Index);
    if (!FileExists(path)) {
        MsgBox(QStringLiteral("Selected Zip File no longer exists."), MsgIcon::Exclamation, MsgButtons::Ok,
               QStringLiteral("File Not Found"));
        return;
    }
    // The same steps as an archive named on the command line; the path keeps its case.
    OpenArchiveFromPath(path);
}

void MainFrm::mnuabout_Click() {
    // One box; choosing About again brings it forward with a fresh report.
    if (!aboutBox) {
        aboutBox = new FrmAbout(this);
        aboutBox->show();
    }
    aboutBox->raise();
    aboutBox->activateWindow();
    aboutBox->Form_Activate();
}

void MainFrm::mnuquick_Click() {
    auto* dialog = new FrmQuick(this);
    dialog->exec();
}

void MainFrm::mnuhelp_Click() {
    WinHelp(this, QDir(ProgramFilesDir()).filePath(HelpFile), HELP_INDEX, 0);
}

FrmAbout* MainFrm::aboutDialog() const {
    return aboutBox.data();
}
