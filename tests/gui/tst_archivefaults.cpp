// SPDX-License-Identifier: GPL-3.0-or-later
// Making an archive as a new user tries it: the keyboard and assistive
// technology in place of the mouse, pasting, Enter and Escape in the dialogs,
// ending the program or pressing Stop while pkzip runs, and the recent list.
// The real window and the real tools throughout; archives are read back with
// Info-ZIP.

#include "PanelDriver.h"

#include "forms/CONFIG.h"
#include "forms/OPTION.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/Paths.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"
#include "tests/support/ToolHarness.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>

namespace {

using harness::ReadFile;
using harness::WriteFile;
using harness::ZipNames;

const QDate kToday(2026, 12, 23);

// What assistive technology does with a button: its named action (Toggle for
// option buttons and check boxes).
void DoAccessibleAction(QWidget* w, const QString& action) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a && a->actionInterface());
    QVERIFY2(a->actionInterface()->actionNames().contains(action), qPrintable(w->objectName()));
    a->actionInterface()->doAction(action);
}

// Opens the options dialog with Advanced and works it while it waits modally.
bool WorkOptions(MainFrm& w, const std::function<void(FrmOptions*)>& steps) {
    bool seen = false;
    QTimer::singleShot(0, &w, [&] {
        auto* d = w.findChild<FrmOptions*>(QStringLiteral("FrmOptions"));
        if (!d)
            return;
        seen = true;
        steps(d);
        if (d->isVisible()) // steps that did not close it leave it to Done
            QTest::mouseClick(d->CmndDone, Qt::LeftButton);
    });
    QTest::mouseClick(w.CmndAdv, Qt::LeftButton);
    return seen;
}

// Random bytes, so that pkzip works on them for a while.
void WriteRandomFile(const QString& path, qint64 megabytes) {
    QFile random("/dev/urandom");
    QFile out(path);
    QVERIFY(random.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    for (qint64 i = 0; i < megabytes; ++i)
        QCOMPARE(out.write(random.read(1 << 20)), qint64(1 << 20));
}

// Once pkzip's console window shows the tool at work, runs `act` (once).
void WhenToolWorks(ConsoleToolRunner& runner, QObject* context, std::function<void(ConsoleWindow*)> act) {
    auto done = std::make_shared<bool>(false);
    QObject::connect(&runner, &ConsoleToolRunner::windowOpened, context, [=](ConsoleWindow* console) {
        if (*done)
            return;
        *done = true;
        auto* poll = new QTimer(console);
        QObject::connect(poll, &QTimer::timeout, console, [=] {
            if (console->screenText().isEmpty())
                return;
            poll->stop();
            act(console);
        });
        poll->start(10);
    });
}

// The recorded boxes, each with whether the hourglass was still set when it
// was shown: a tool that could not start has ended the wait it stood for.
struct PointerWatch : RecordingMessageService {
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
        underHourglass << (QApplication::overrideCursor() != nullptr);
        return RecordingMessageService::show(text, title, icon, buttons);
    }
    QList<bool> underHourglass;
};

// Kills the process running the program at path, as something outside would.
void KillProgram(const QString& path) {
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        if (pid.toInt() > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == path)
            ::kill(pid.toInt(), SIGKILL);
    }
}

// The main window in archive mode, its tools the project's own in the program
// directory, run in their console windows; a directory of files is shown.
struct Panel : PanelDriver {
    Panel() {
        services.SetToday([] { return kToday; });
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(dataPath(name), QByteArray(name) + "\n");
        QVERIFY(start(w.DBArchive, data.path()));
        QCOMPARE(gMode, int(ModeArchive));
        ready = true;
    }

    QString dataPath(const QString& name) const { return QDir(data.path()).filePath(name); }
    QString archive(const QString& name) const { return QDir(dest.path()).filePath(name); }

    int row(const QString& name) const {
        const QList<QListWidgetItem*> items = w.FileSelArc->findItems(name, Qt::MatchExactly);
        return items.size() == 1 ? w.FileSelArc->row(items[0]) : -1;
    }
    void clickFile(const QString& name) { PanelDriver::clickFile(w.FileSelArc, name); }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < w.List1->count(); ++i)
            names << w.List1->item(i)->text();
        return names;
    }
    QStringList highlighted() const {
        QStringList names;
        for (QListWidgetItem* item : w.FileSelArc->selectedItems())
            names << item->text();
        names.sort();
        return names;
    }
    void nameAndDestination(const QString& name) {
        w.ZipFileName->setFocus();
        QTest::keyClicks(w.ZipFileName, name);
        w.ArcDirSelOpt->setChecked(true);
        QCOMPARE(w.DirSel->setPath(dest.path()), PathError::None);
        QCOMPARE(gDestDir, dest.path());
    }
    // Nothing left over from a job: no hourglass, no tool, every control of the
    // panel usable, the console gone.
    void readyForTheNextJob() {
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!ToolBusy());
        QVERIFY(!runner.window());
        QVERIFY(w.isEnabled());
        for (QWidget* c : std::initializer_list<QWidget*>{w.DBArchive, w.DBUnarchive, w.DBExit, w.CmndOK,
                                                          w.CmndAdv, w.FileSelArc, w.DirSel, w.DriveSel,
                                                          w.ZipOpt, w.ArcDirSelOpt, w.ZipFileName})
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    }
    // A small archive made at once, as the next job.
    void nextJobRuns() {
        messages.boxes.clear();
        QCOMPARE(w.DirSel->setPath(data.path()), PathError::None);
        clickFile("a.txt");
        nameAndDestination("next");
        pressOK();
        QCOMPARE(messages.texts(), QStringList{"next.zip made."});
        QCOMPARE(ZipNames(archive("next.zip")), QStringList{"a.txt"});
    }
    void chooseWildCards(const QString& pattern) {
        w.TxtWildCard->setText(pattern);
        QTest::mouseClick(w.TxtWildCard, Qt::LeftButton);
    }

    QTemporaryDir data;
    QTemporaryDir dest;
    bool ready = false;
};

} // namespace

class TestArchiveFaults : public QObject {
    Q_OBJECT
private slots:
    // Space chooses the file under the cursor, the arrows move to the next one;
    // what the keys chose is archived.
    void filesChosenWithTheKeyboard() {
        Panel fx;
        QVERIFY(fx.ready);
        QWidget* list = fx.w.FileSelArc;
        list->setFocus();
        fx.w.FileSelArc->setCurrentRow(fx.row("a.txt"), QItemSelectionModel::NoUpdate);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(fx.listed(), QStringList{"a.txt"});
        QCOMPARE(gFileSpec, "@" + kTempList);
        QVERIFY(!fx.w.Im[0]->isHidden());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(fx.listed(), (QStringList{"a.txt", "c.txt"}));
        QCOMPARE(fx.highlighted(), (QStringList{"a.txt", "c.txt"}));
        fx.nameAndDestination("keys");
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"keys.zip made."});
        QCOMPARE(ZipNames(fx.archive("keys.zip")), (QStringList{"a.txt", "c.txt"}));
    }

    // The one-file list of the other panels takes the keyboard as well: the
    // arrows choose the archive for the self-extractor.
    void archiveChosenWithTheKeyboardInAnotherPanel() {
        Panel fx;
        QVERIFY(fx.ready);
        for (const char* name : {"x.zip", "y.zip"})
            WriteFile(fx.dataPath(name), "PK");
        QTest::mouseClick(fx.w.DBSelf, Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(fx.data.path()), PathError::None);
        fx.w.FileSel->setFocus();
        QTest::keyClick(fx.w.FileSel, Qt::Key_Space); // the entry with the focus
        QCOMPARE(gSelfZipPath, fx.dataPath("x.zip"));
        QTest::keyClick(fx.w.FileSel, Qt::Key_Down);
        QCOMPARE(gSelfZipPath, fx.dataPath("y.zip"));
        QCOMPARE(fx.w.LblSelf->text(), PathCaption(fx.dataPath("y.zip")));
        QVERIFY(!fx.w.Im[5]->isHidden());
    }

    // Select-all with the keyboard chooses every file, once each.
    void selectAllChoosesEveryFile() {
        Panel fx;
        QVERIFY(fx.ready);
        fx.clickFile("b.txt");
        fx.w.FileSelArc->setFocus();
        QTest::keyClick(fx.w.FileSelArc, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(fx.listed(), (QStringList{"b.txt", "a.txt", "c.txt"}));
        QCOMPARE(fx.readFile(kTempList).count("\r\n"), 3);
        QCOMPARE(fx.w.FileSelArc->currentItem()->text(), QStringLiteral("b.txt"));
    }

    // The single-selection file list and the directory list report a keyboard
    // move as a click; Enter stays in the list.
    void keyboardMovesInTheOtherLists() {
        QTemporaryDir tmp;
        for (const char* name : {"a.zip", "b.zip"})
            WriteFile(QDir(tmp.path()).filePath(name), "x");
        QDir(tmp.path()).mkpath("one");
        QDir(tmp.path()).mkpath("two");
        QWidget host;
        auto* files = new FileListBox(false, &host);
        files->setPath(tmp.path());
        auto* dirs = new DirListBox(&host);
        QCOMPARE(dirs->setPath(tmp.path()), PathError::None);
        files->setGeometry(0, 0, 150, 150);
        dirs->setGeometry(160, 0, 150, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        files->setCurrentRow(0);
        QSignalSpy fileClicks(files, &FileListBox::fileClicked);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Down);
        QCOMPARE(fileClicks.count(), 1);
        QCOMPARE(files->currentFileName(), QStringLiteral("b.zip"));
        QTest::keyClick(files, Qt::Key_Down); // at the end: nothing changes, no click
        QCOMPARE(fileClicks.count(), 1);
        QTest::keyClick(files, Qt::Key_Up);
        QCOMPARE(fileClicks.count(), 2);
        QCOMPARE(files->currentFileName(), QStringLiteral("a.zip"));

        QSignalSpy dirClicks(dirs, &DirListBox::dirClicked);
        QSignalSpy opened(dirs, &DirListBox::pathChanged);
        dirs->setFocus();
        QTest::keyClick(dirs, Qt::Key_Down);
        QCOMPARE(dirClicks.count(), 1);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(dirs->currentItem()->text(), QStringLiteral("one"));
        QTest::keyClick(dirs, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(dirs->path(), QDir(tmp.path()).filePath("one"));
    }

    // Enter in the directory dialog's lists opens the entry and never saves.
    void enterInTheDirectoryDialogOpensAndSavesNothing() {
        GuiFixture fx;
        gMode = ModeNone;
        gPkzipDir = "/before";
        QDir(fx.programDir.path()).mkpath("tools");
        FrmConfigure dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.DirSel->setPath(fx.programDir.path()), PathError::None);
        dialog.DirSel->setFocus();
        QTest::keyClick(dialog.DirSel, Qt::Key_End);
        QCOMPARE(dialog.DirSel->currentItem()->text(), QStringLiteral("tools"));
        QTest::keyClick(dialog.DirSel, Qt::Key_Return);
        QCOMPARE(dialog.DirSel->path(), fx.path("tools"));
        QCOMPARE(gPkzipDir, fx.path("tools"));
        dialog.DriveSel->setFocus();
        QTest::keyClick(dialog.DriveSel, Qt::Key_Return);
        QVERIFY(fx.messages.boxes.isEmpty()); // no "PKZIP.EXE not found." from a save
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFileInfo::exists(fx.path("mordane.INI")));
    }

    // Assistive technology toggles the option buttons and check boxes; each
    // acts as it does under the mouse.
    void accessibleToggleRunsTheHandlers() {
        Panel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        DoAccessibleAction(fx.w.ArcDirSelOpt, QAccessibleActionInterface::toggleAction());
        QVERIFY(fx.w.ArcDirSelOpt->isChecked());
        QCOMPARE(gDestDir, fx.data.path());
        QCOMPARE(fx.w.DestDsp->text(), PathCaption(fx.data.path()));
        QVERIFY(!fx.w.Im[2]->isHidden());
        QVERIFY(!fx.w.FileSelArc->isEnabled() && fx.w.DirSel->isEnabled());
        DoAccessibleAction(fx.w.ZipOpt, QAccessibleActionInterface::toggleAction());
        QVERIFY(fx.w.ZipOpt->isChecked());
        QVERIFY(gFileSpec.isEmpty() && fx.w.Im[0]->isHidden());
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));

        gRecurse = true;
        gSpan = false;
        bool seen = false;
        QTimer::singleShot(0, &fx.w, [&] {
            auto* d = fx.w.findChild<FrmOptions*>(QStringLiteral("FrmOptions"));
            if (!d)
                return;
            seen = true;
            const QString toggle = QAccessibleActionInterface::toggleAction();
            DoAccessibleAction(d->Check1, toggle);
            DoAccessibleAction(d->Check2, toggle);
            DoAccessibleAction(d->Check3, toggle);
            QVERIFY(!d->Frame1->isHidden()); // the code box shows
            d->TxtEncrypt->setText("code");
            DoAccessibleAction(d->Check4, toggle);
            DoAccessibleAction(d->CmndDone, QAccessibleActionInterface::pressAction());
        });
        QTest::mouseClick(fx.w.CmndAdv, Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(!gRecurse);
        QVERIFY(gSpan);
        QCOMPARE(gPassSwitch, QStringLiteral("-scode "));
        QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
        QVERIFY(!fx.w.LblSpan->isHidden());
    }

    // However text comes into the name box, it passes the key filter.
    void pastedNamesAreFiltered_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "ctrl+v";
        QTest::newRow("Shift+Insert") << "shift+insert";
        QTest::newRow("context menu Paste") << "menu";
        QTest::newRow("drag and drop") << "drop";
    }
    void pastedNamesAreFiltered() {
        QFETCH(QString, how);
        Panel fx;
        QVERIFY(fx.ready);
        const QString text = QStringLiteral("my.f/i le\t*nam?e");
        QApplication::clipboard()->setText(text);
        QLineEdit* box = fx.w.ZipFileName;
        box->setFocus();
        if (how == "ctrl+v")
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else if (how == "shift+insert")
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        else if (how == "menu")
            box->paste(); // what the standard context menu's Paste calls
        else {
            QMimeData mime;
            mime.setText(text);
            const QPointF at(5, box->height() / 2);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        }
        QCOMPARE(box->text(), QStringLiteral("myfilena")); // as typed key by key
        QVERIFY(!fx.w.Im[1]->isHidden());
        fx.clickFile("a.txt");
        fx.nameAndDestination(QString());
        fx.pressOK();
        QCOMPARE(gZipName, QStringLiteral("myfilena.zip"));
        QCOMPARE(fx.messages.texts(), QStringList{"myfilena.zip made."});
    }

    // A second click leaves a chosen file highlighted, and a name that begins
    // another chosen one is a file of its own: what is highlighted is what is
    // archived, and with Move Files what leaves its place.
    void highlightedFilesAreTheChosenFiles() {
        Panel fx;
        QVERIFY(fx.ready);
        for (const char* name : {"A.BAT", "A.B"})
            WriteFile(fx.dataPath(name), QByteArray(name) + "\n");
        fx.w.FileSelArc->refresh();
        fx.clickFile("b.txt");
        // Starting over drops the highlight with the choice.
        fx.w.ArcDirSelOpt->setChecked(true);
        fx.w.ZipOpt->setChecked(true);
        QCOMPARE(fx.highlighted(), QStringList{});
        for (const char* name : {"A.BAT", "A.B", "a.txt", "a.txt", "A.B"})
            fx.clickFile(name);
        QCOMPARE(fx.listed(), (QStringList{"A.BAT", "A.B", "a.txt"}));
        QCOMPARE(fx.highlighted(), (QStringList{"A.B", "A.BAT", "a.txt"}));
        QVERIFY(WorkOptions(fx.w, [](FrmOptions* d) { d->Check4->setChecked(true); }));
        fx.nameAndDestination("moved");
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"moved.zip made."});
        QCOMPARE(ZipNames(fx.archive("moved.zip")), (QStringList{"A.B", "A.BAT", "a.txt"}));
        for (const char* name : {"A.BAT", "A.B", "a.txt"})
            QVERIFY2(!QFileInfo::exists(fx.dataPath(name)), name);
        QVERIFY(QFileInfo::exists(fx.dataPath("b.txt")));
    }

    // With BACKUP.ZIP beside it, "backup" makes backup.zip without asking about
    // the other file, which stays as it was.
    void existenceQuestionConcernsTheExactFile() {
        Panel fx;
        QVERIFY(fx.ready);
        const QString other = fx.archive("BACKUP.ZIP");
        QCOMPARE(harness::Run(harness::Client("zip"), {"-qj", other, fx.dataPath("c.txt")}, fx.data.path())
                     .exitCode,
                 0);
        const QByteArray before = ReadFile(other);
        fx.clickFile("a.txt");
        fx.nameAndDestination("backup");
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"backup.zip made."});
        QCOMPARE(ZipNames(fx.archive("backup.zip")), QStringList{"a.txt"});
        QCOMPARE(ReadFile(other), before);
        QCOMPARE(gRecentZips[0], RecentEntry(fx.archive("backup.zip"), kToday));
    }

    // Escape leaves the options dialog as Done does.
    void escapeInTheOptionsDialogDoesWhatDoneDoes() {
        Panel fx;
        QVERIFY(fx.ready);
        QVERIFY(WorkOptions(fx.w, [](FrmOptions* d) {
            d->Check2->setChecked(true);
            d->Check3->setChecked(true);
            QTest::keyClicks(d->TxtEncrypt, "code");
            d->Check4->setChecked(true);
            QTest::keyClick(d->TxtEncrypt, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(gPassSwitch, QStringLiteral("-scode "));
        QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
        QVERIFY(!fx.w.LblSpan->isHidden());
    }

    // However the directory dialog is left without a save, the tool directory
    // from before stays, and the next archive is made with it.
    void leavingTheDirectoryDialogKeepsTheToolDirectory_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
    }
    void leavingTheDirectoryDialogKeepsTheToolDirectory() {
        QFETCH(QString, how);
        Panel fx;
        QVERIFY(fx.ready);
        QTimer::singleShot(0, &fx.w, [&] {
            FrmConfigure* d = fx.w.configureDialog();
            if (!d)
                return;
            QCOMPARE(d->DirSel->setPath(fx.dest.path()), PathError::None);
            QCOMPARE(gPkzipDir, fx.dest.path());
            if (how == "cancel")
                QTest::mouseClick(d->CmndDone, Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        fx.w.configmnu->trigger();
        QCOMPARE(gPkzipDir, fx.programDir.path());
        QTest::mouseClick(fx.w.DBArchive, Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(fx.data.path()), PathError::None);
        fx.clickFile("a.txt");
        fx.nameAndDestination("after");
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"after.zip made."});
    }

    // An archive that was never made leaves the recent list and the settings
    // file as they were.
    void neverMadeArchivesAreNotRecent_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing to archive") << "nothing"
                                            << "Archive Failure";
        QTest::newRow("pkzip missing") << "missing"
                                       << "PKZIP.EXE not found!";
    }
    void neverMadeArchivesAreNotRecent() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Panel fx;
        QVERIFY(fx.ready);
        QStringList recent;
        for (int i = 0; i < 5; ++i)
            recent << RecentEntry(fx.archive(QStringLiteral("old%1.zip").arg(i)), kToday);
        fx.writeSettings(fx.programDir.path(), recent);
        ReadSettings();
        const QByteArray settings = fx.readFile("mordane.INI");
        if (fault == "nothing")
            fx.chooseWildCards("*.none");
        else {
            fx.clickFile("a.txt");
            QVERIFY(QFile::remove(fx.path("pkzip")));
        }
        fx.nameAndDestination("never");
        fx.pressOK();
        QCOMPARE(fx.messages.headlines(), QStringList{message});
        QVERIFY(!QFileInfo::exists(fx.archive("never.zip")));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(gRecentZips[i], recent[i]);
        QCOMPARE(fx.readFile("mordane.INI"), settings);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Stop in the console window (or closing it) ends pkzip at work on a large
    // input: the archive it was adding to stays byte for byte as it was, the job
    // ends there, and the window takes the next job at once. A pkzip killed from
    // outside is a failure, never reported as made.
    void stopLeavesTheArchiveAndTheWindowReady_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("texts");
        const QString asked = "Zipfile exists, add files?";
        QTest::newRow("Stop") << "stop" << QStringList{asked};
        QTest::newRow("console window closed") << "close" << QStringList{asked};
        QTest::newRow("killed from outside") << "kill" << QStringList{asked, "Archive Failure"};
    }
    void stopLeavesTheArchiveAndTheWindowReady() {
        QFETCH(QString, how);
        QFETCH(QStringList, texts);
        Panel fx;
        QVERIFY(fx.ready);
        WriteRandomFile(fx.dataPath("big.bin"), 256);
        fx.w.FileSelArc->refresh();
        const QString zip = fx.archive("old.zip");
        QCOMPARE(
            harness::Run(harness::Client("zip"), {"-qj", zip, fx.dataPath("c.txt")}, fx.data.path()).exitCode,
            0);
        const QString copy = fx.path("old-before.zip");
        QVERIFY(QFile::copy(zip, copy));
        bool stopped = false;
        const QString pkzip = fx.path("pkzip");
        WhenToolWorks(fx.runner, &fx.w, [&](ConsoleWindow* console) {
            stopped = true;
            if (how == "stop")
                QTest::mouseClick(console->CmndStop, Qt::LeftButton);
            else if (how == "close")
                console->close();
            else
                KillProgram(pkzip);
        });
        fx.clickFile("big.bin");
        fx.nameAndDestination("old");
        fx.w.TxtComment1->setText("not after a stop or a failure");
        fx.pressOK(); // "Zipfile exists, add files?" answered Yes
        QVERIFY(stopped);
        QCOMPARE(harness::Run("cmp", {zip, copy}, fx.data.path()).exitCode, 0);
        QCOMPARE(fx.messages.headlines(), texts);
        // A killed pkzip is told as such, and its console stays to be read.
        QCOMPARE(fx.messages.texts().join("\n").contains("ended by a signal"), how == "kill");
        QCOMPARE(fx.runner.keptWindows().size(), how == "kill" ? 1 : 0);
        QCOMPARE(gRecentZips[0].isEmpty(), how != "kill"); // a stopped job enters nothing
        fx.readyForTheNextJob();
        fx.nextJobRuns();
    }

    // Exit, File Exit or closing the window while pkzip runs asks first. No
    // changes nothing; Yes stops the tool and ends the program without the
    // job's completion steps.
    void endingWhileAToolRuns_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Exit button, Yes") << "button" << MsgAnswer::Yes;
        QTest::newRow("File Exit, Yes") << "menu" << MsgAnswer::Yes;
        QTest::newRow("window closed, Yes") << "close" << MsgAnswer::Yes;
        QTest::newRow("Exit button, No") << "button" << MsgAnswer::No;
    }
    void endingWhileAToolRuns() {
        QFETCH(QString, how);
        QFETCH(MsgAnswer, answer);
        Panel fx;
        QVERIFY(fx.ready);
        WriteRandomFile(fx.dataPath("big.bin"), 96);
        fx.w.FileSelArc->refresh();
        fx.writeFile(kCommentBat, "as it was\n");
        const QByteArray settings = fx.readFile("mordane.INI");
        bool asked = false;
        WhenToolWorks(fx.runner, &fx.w, [&](ConsoleWindow*) {
            asked = true;
            fx.messages.answers.enqueue(answer);
            if (how == "button")
                QTest::mouseClick(fx.w.DBExit, Qt::LeftButton);
            else if (how == "menu")
                fx.w.mnuexit->trigger();
            else
                fx.w.close();
        });
        fx.clickFile("big.bin");
        fx.nameAndDestination("exit");
        fx.w.TxtComment1->setText("a comment");
        fx.pressOK();
        QVERIFY(asked);
        QCOMPARE(fx.messages.boxes.value(0).text,
                 QStringLiteral("A tool is still running. Stop it and exit?"));
        QCOMPARE(fx.messages.boxes.value(0).icon, MsgIcon::Question);
        QCOMPARE(fx.messages.boxes.value(0).buttons, MsgButtons::YesNo);
        QVERIFY(!ToolBusy());
        QVERIFY(!QApplication::overrideCursor());
        if (answer == MsgAnswer::No) {
            // The run went on to its end as if nothing had been asked.
            QCOMPARE(fx.messages.texts().mid(1), QStringList{"exit.zip made."});
            QCOMPARE(harness::ZipComment(fx.archive("exit.zip")), QStringLiteral("a comment"));
            QVERIFY(fx.w.isVisible());
            return;
        }
        QCOMPARE(fx.messages.boxes.size(), 1); // no "Archive Failure"
        QVERIFY(!fx.w.isVisible());
        QVERIFY(!QFileInfo::exists(fx.archive("exit.zip")));
        QVERIFY(gRecentZips[0].isEmpty() && !fx.w.mnuAddOnItem[0]->isVisible());
        QCOMPARE(fx.readFile("mordane.INI"), settings);
        QCOMPARE(fx.readFile(kCommentBat), QByteArray("as it was\n"));
    }

    // A tool that ignores Stop does not keep the program from ending: once the
    // grace period is over it is killed, and the program ends all the same.
    void endingKillsAToolThatIgnoresStop() {
        Panel fx;
        QVERIFY(fx.ready);
        fx.writeFile("pkzip", "#!/bin/sh\ntrap '' TERM\necho working\nwhile :; do sleep 1; done\n");
        QVERIFY(
            QFile::setPermissions(fx.path("pkzip"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        bool asked = false;
        WhenToolWorks(fx.runner, &fx.w, [&](ConsoleWindow*) {
            asked = true;
            fx.messages.answers.enqueue(MsgAnswer::Yes);
            QTest::mouseClick(fx.w.DBExit, Qt::LeftButton);
        });
        fx.clickFile("a.txt");
        fx.nameAndDestination("stubborn");
        fx.pressOK();
        QVERIFY(asked);
        QCOMPARE(fx.messages.texts(), QStringList{"A tool is still running. Stop it and exit?"});
        QVERIFY(!ToolBusy());
        QVERIFY(!fx.w.isVisible());
    }

    // A tool that is missing or can't be started leaves nothing half done.
    void toolThatCannotStart_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("missing") << "missing" << QStringList{"PKZIP.EXE not found!"};
        QTest::newRow("not executable") << "mode" << QStringList{};
        QTest::newRow("a directory") << "directory" << QStringList{};
        QTest::newRow("not a program") << "garbage" << QStringList{};
        QTest::newRow("interpreter missing") << "interpreter" << QStringList{};
    }
    void toolThatCannotStart() {
        QFETCH(QString, fault);
        QFETCH(QStringList, texts);
        Panel fx;
        QVERIFY(fx.ready);
        const QString pkzip = fx.path("pkzip");
        const QString kept = fx.path("pkzip.kept");
        QVERIFY(QFile::rename(pkzip, kept));
        if (fault == "mode")
            QVERIFY(QFile::copy(kept, pkzip) &&
                    QFile::setPermissions(pkzip, QFile::ReadOwner | QFile::WriteOwner));
        else if (fault == "directory")
            QVERIFY(QDir().mkpath(pkzip));
        else if (fault != "missing") {
            fx.writeFile("pkzip", fault == "garbage" ? QByteArray("\x7f\x01garbage") : "#!/nonexistent/sh\n");
            QVERIFY(QFile::setPermissions(pkzip, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        fx.clickFile("a.txt");
        fx.nameAndDestination("never");
        fx.w.TxtComment1->setText("a comment");
        {
            PointerWatch watch;
            fx.pressOK();
            QCOMPARE(watch.texts(), texts);
            QCOMPARE(watch.underHourglass, QList<bool>(texts.size(), false));
        }
        QVERIFY(!QFileInfo::exists(fx.archive("never.zip")));
        fx.readyForTheNextJob();
        QVERIFY(QFileInfo(pkzip).isDir() ? QDir(pkzip).removeRecursively()
                                         : QFile::remove(pkzip) || fault == "missing");
        QVERIFY(QFile::rename(kept, pkzip));
        fx.nextJobRuns();
    }

    // The other panels' destination options work through assistive technology
    // as well: each sets the destination and its step mark.
    void accessibleToggleOfEveryDestinationOption_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("mark");
        QTest::newRow("unarchive") << "DBUnarchive"
                                   << "UnArcDestDirOpt"
                                   << "UnArcDestDir" << 4;
        QTest::newRow("self-extractor") << "DBSelf"
                                        << "SelfDestDirOpt"
                                        << "SelfDestDir" << 6;
    }
    void accessibleToggleOfEveryDestinationOption() {
        QFETCH(QString, job);
        QFETCH(QString, option);
        QFETCH(QString, caption);
        QFETCH(int, mark);
        Panel fx;
        QVERIFY(fx.ready);
        QTest::mouseClick(fx.w.findChild<QWidget*>(job), Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(fx.data.path()), PathError::None);
        DoAccessibleAction(fx.w.findChild<QWidget*>(option), QAccessibleActionInterface::toggleAction());
        QCOMPARE(gDestDir, fx.data.path());
        QCOMPARE(fx.w.findChild<QLabel*>(caption)->text(), PathCaption(fx.data.path()));
        QVERIFY(!fx.w.Im[mark]->isHidden());
        QVERIFY(!fx.w.FileSel->isEnabled());
    }

    // The drive lists are named through their labels.
    void driveListsAreLabelled() {
        GuiFixture fx;
        MainFrm w;
        FrmConfigure dialog(nullptr);
        const QList<std::pair<QWidget*, QString>> lists{{w.DriveSel, "Drive Select"},
                                                        {dialog.DriveSel, "Drives"}};
        for (const auto& [list, label] : lists) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
            QVERIFY(a);
            const auto labels = a->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels[0].first->text(QAccessible::Name), label);
        }
    }
};

QTEST_MAIN(TestArchiveFaults)
#include "tst_archivefaults.moc"
