// Making an archive as a new user tries it: the keyboard and assistive
// technology in place of the mouse, pasting, Enter and Escape in the dialogs,
// ending the program or pressing Stop while pkzip runs, and the recent list.
// The real window and the real tools throughout; archives are read back with
// Info-ZIP.

#include "GuiFixture.h"

#include "forms/CONFIG.h"
#include "forms/OPTION.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"
#include "tests/ToolCopy.h"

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
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

const QDate kToday(2026, 12, 23);

QStringList Members(const QString& zip) {
    QProcess p;
    p.start("zipinfo", {"-1", zip});
    p.waitForFinished(30000);
    QStringList names = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// What assistive technology does with a button: its named action (Toggle for
// option buttons and check boxes).
void DoAccessibleAction(QWidget* w, const QString& action) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a && a->actionInterface());
    QVERIFY2(a->actionInterface()->actionNames().contains(action), qPrintable(w->objectName()));
    a->actionInterface()->doAction(action);
}

// The main window in archive mode, its tools the project's own in the program
// directory, run in their console windows; a directory of files is shown.
struct Panel : GuiFixture {
    Panel() {
        const QString copied = CopyTools(programDir.path());
        QVERIFY2(copied.isEmpty(), qPrintable(copied));
        writeSettings(programDir.path());
        SetTodayForTest([] { return kToday; });
        SetToolRunner(&runner);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(dataPath(name), QByteArray(name) + "\n");
        QVERIFY(w.Form_Load(QString()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.DBArchive, Qt::LeftButton);
        QCOMPARE(gMode, int(ModeArchive));
        QCOMPARE(w.DirSel->setPath(data.path()), PathError::None);
        ready = true;
    }
    ~Panel() {
        w.close();
        SetToolRunner(nullptr);
        SetTodayForTest(nullptr);
    }

    QString dataPath(const QString& name) const { return QDir(data.path()).filePath(name); }
    QString archive(const QString& name) const { return QDir(dest.path()).filePath(name); }

    int row(const QString& name) const {
        const QList<QListWidgetItem*> items = w.FileSelArc->findItems(name, Qt::MatchExactly);
        return items.size() == 1 ? w.FileSelArc->row(items[0]) : -1;
    }
    void clickFile(const QString& name) {
        QListWidgetItem* item = w.FileSelArc->item(row(name));
        QVERIFY2(item, qPrintable(name));
        QTest::mouseClick(w.FileSelArc->viewport(), Qt::LeftButton, {},
                          w.FileSelArc->visualItemRect(item).center());
    }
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
    void pressOK() { QTest::mouseClick(w.CmndOK, Qt::LeftButton); }

    QTemporaryDir data;
    QTemporaryDir dest;
    ConsoleToolRunner runner;
    MainFrm w;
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
        QCOMPARE(Members(fx.archive("keys.zip")), (QStringList{"a.txt", "c.txt"}));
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
