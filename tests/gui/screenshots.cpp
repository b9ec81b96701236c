// SPDX-License-Identifier: GPL-3.0-or-later
// Photographs the main window in its five states (the title panel and the four
// job panels), the dialogs and the help window, for a look at the layout.
// Usage: mordane_screenshots <program directory> <output folder>

#include "forms/ABOUT.h"
#include "forms/CONFIG.h"
#include "forms/DECRYPT.h"
#include "forms/OPTION.h"
#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/StyleCtl3d.h"
#include "tests/doubles/RecordingMessageService.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTextStream>
#include <QThread>

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool Save(QWidget* window, const QString& folder, const QString& name) {
    Settle();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window->grab().save(file);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << file << Qt::endl;
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: mordane_screenshots <program directory> <output folder>" << Qt::endl;
        return 2;
    }
    QDir().mkpath(args[2]);
    RecordingMessageService messages; // a box must not wait for a person here
    StyleCtl3d ctl3d;
    ServicesScope services;
    services.SetCtl3dLibrary(&ctl3d);
    services.SetProgramDir(QDir(args[1]).absolutePath());

    bool ok = true;
    MainFrm::RegisterCtl3dBeforeBuild(); // as main.cpp does
    {
        MainFrm w(nullptr, MainFrm::Build::TitleFirst);
        if (!w.Form_Load(QString()))
            return 1;
        w.move(0, 0);
        w.show();
        ok &= Save(&w, args[2], QStringLiteral("1-title"));
        // Each panel with a destination chosen through its own handlers, so that
        // a path label and a step mark show as well.
        const QString work = QDir(args[1]).absoluteFilePath(QStringLiteral("work"));
        w.DBArchive_Click();
        w.ArcDirSelOpt->setChecked(true);
        w.DirSel->setPath(work);
        ok &= Save(&w, args[2], QStringLiteral("2-archive"));
        w.DBUnarchive_Click();
        w.UnArcDestDirOpt->setChecked(true);
        w.DirSel->setPath(args[1]);
        w.DirSel->setPath(work);
        ok &= Save(&w, args[2], QStringLiteral("3-unarchive"));
        w.DBSelf_Click();
        ok &= Save(&w, args[2], QStringLiteral("4-selfextractor"));
        w.DBComment_Click();
        ok &= Save(&w, args[2], QStringLiteral("5-comment"));

        auto* dialog = new FrmConfigure(&w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        ok &= Save(dialog, args[2], QStringLiteral("6-configure"));
        dialog->close();

        // The modal dialogs are shown modeless here, so that nothing waits for a person.
        w.DBArchive_Click();
        auto* options = new FrmOptions(w.LblCue, w.LblSpan, &w);
        options->show();
        ok &= Save(options, args[2], QStringLiteral("7-options"));
        options->close();
        w.DBUnarchive_Click();
        auto* decrypt = new FrmDecrypt(&w);
        decrypt->setAttribute(Qt::WA_DeleteOnClose);
        decrypt->show();
        ok &= Save(decrypt, args[2], QStringLiteral("8-decrypt"));
        decrypt->close();
        auto* quick = new FrmQuick(&w);
        quick->show();
        ok &= Save(quick, args[2], QStringLiteral("9-quickunzip"));
        quick->close();
        w.mnuabout_Click();
        ok &= Save(w.aboutDialog(), args[2], QStringLiteral("10-about"));
        w.aboutDialog()->cmdOK_Click();
        HelpWindow* help = WinHelp(&w, QDir(args[1]).filePath(w.HelpFile), HELP_INDEX, 0);
        ok &= Save(help, args[2], QStringLiteral("11-help"));
        help->close();
        // An archive opened as a recent item or the command line opens it: its
        // listing, narrow and widened.
        w.OpenArchiveFromPath(QDir(work).filePath(QStringLiteral("BACKUP.ZIP")));
        ok &= Save(&w, args[2], QStringLiteral("12-unarchive-listing"));
        w.CmndExpand_Click();
        ok &= Save(&w, args[2], QStringLiteral("13-unarchive-widened"));
        // Long names, alike at their start, in the widened view, and what the
        // narrow view keeps of them.
        w.OpenArchiveFromPath(QDir(work).filePath(QStringLiteral("REPORTS.ZIP")));
        ok &= Save(&w, args[2], QStringLiteral("14-unarchive-long-names"));
        w.CmndExpand_Click();
        ok &= Save(&w, args[2], QStringLiteral("15-unarchive-long-names-widened"));
        w.close();
    }
    for (const ShownBox& box : messages.boxes)
        QTextStream(stdout) << "message: " << box.text << Qt::endl;
    return ok ? 0 : 1;
}
