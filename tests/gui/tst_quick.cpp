// SPDX-License-Identifier: GPL-3.0-or-later
// The Quick Unzip dialog with the real association writer in temporary XDG
// directories, checked by the desktop's own clients (xdg-mime, desktop-file-validate,
// gio), and the real program started from the entry's Exec line.

#include "GuiFixture.h"

#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "modules/WinUtil.h"
#include "platform/DesktopAssociation.h"
#include "tests/DesktopClients.h"
#include "tests/support/ToolHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Settings, XDG homes and a program directory whose path holds blanks.
struct QuickFixture : GuiFixture {
    QuickFixture() {
        QDir().mkpath(programDir.filePath("My Programs"));
        services.SetProgramDir(programDir.filePath("My Programs"));
        QDir::setCurrent(programDir.filePath("My Programs"));
    }
    QString settingsLine(int line) const {
        const QList<QByteArray> lines = Read(QDir::current().filePath("mordane.INI")).split('\n');
        return QString::fromUtf8(lines.value(line - 1)).remove('\r');
    }
    XdgHomes xdg;
    const QTemporaryDir& homes = xdg.root;
};

// The pids of running processes whose program is exe.
QList<pid_t> ProcessesOf(const QString& exe) {
    QList<pid_t> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == exe)
            pids << pid;
    }
    return pids;
}

} // namespace

class TestQuick : public QObject {
    Q_OBJECT
private slots:
    void layout() {
        QuickFixture fx;
        FrmQuick dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("FrmQuick"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quick Unzip"));
        QCOMPARE(dialog.size(), QSize(374, 277));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(dialog.CmndSave->text(), QStringLiteral("&Save "));
        QCOMPARE(dialog.CmndEnable->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog.CmndDone->text(), QStringLiteral("&Done"));
        QCOMPARE(dialog.Frame1->title(), QStringLiteral("Default Destination Directory"));
        QCOMPARE(dialog.Frame2->title(), QStringLiteral("Enable"));
        QCOMPARE(dialog.Text1->accessibleName(), QStringLiteral("Default Destination Directory"));
        const QStringList lines = FrmQuick::InstructionLines();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QStringLiteral("         TO SET UP QUICK UNZIP"));
        QCOMPARE(lines[3],
                 QStringLiteral("         1. Designate and save destination directory. (optional) "));
        QCOMPARE(lines[4], QStringLiteral("         2. Click OK to enable Quick Unzip."));
        QCOMPARE(
            dialog.accessibleDescription(),
            QStringLiteral("TO SET UP QUICK UNZIP 1. Designate and save destination directory. (optional) "
                           "2. Click OK to enable Quick Unzip."));
    }

    // "&Save " has the focus; Tab runs through the box, OK and Done; Enter in
    // the box saves; Escape closes.
    void keyboard() {
        QuickFixture fx;
        auto* dialog = new FrmQuick;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog->CmndSave);
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"Text1", "CmndEnable", "CmndDone", "CmndSave"}));
        const QString dir = fx.programDir.filePath("by enter");
        dialog->Text1->setText(dir);
        QTest::keyClick(dialog->Text1, Qt::Key_Return);
        QCOMPARE(gQuickDir, dir);
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(dialog->isVisible());
        QPointer<FrmQuick> alive(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!alive);
        QVERIFY(fx.messages.boxes.isEmpty());
    }

    void loadRule_data() {
        QTest::addColumn<QString>("quickDir");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing saved: a suggestion") << "" << QDir::tempPath();
        QTest::newRow("saved with blanks around") << "  /data/quick  "
                                                  << "/data/quick";
    }
    void loadRule() {
        QFETCH(QString, quickDir);
        QFETCH(QString, shown);
        QuickFixture fx;
        gQuickDir = quickDir;
        FrmQuick dialog;
        QCOMPARE(dialog.Text1->text(), shown);
        QCOMPARE(gQuickDir, quickDir); // opening stores nothing
    }

    void save_data() {
        QTest::addColumn<QString>("typed"); // %1: a temporary directory
        QTest::addColumn<bool>("madeDir");
        QTest::addColumn<bool>("settingsWritable");
        QTest::newRow("new directory, trailing blank kept") << "%1/new dir " << true << true;
        QTest::newRow("existing directory") << "%1" << true << true;
        QTest::newRow("parent missing") << "%1/no/such" << false << true;
        QTest::newRow("settings can't be written") << "%1/quick" << true << false;
    }
    void save() {
        QFETCH(QString, typed);
        QFETCH(bool, madeDir);
        QFETCH(bool, settingsWritable);
        QuickFixture fx;
        gPkzipDir = "/tools"; // as read at start-up; the whole file is written from memory
        if (!settingsWritable) {
            QFile::remove(QDir::current().filePath("mordane.INI"));
            QDir().mkdir(QDir::current().filePath("mordane.INI")); // a directory can't be written as a file
        }
        const QString text = typed.arg(fx.homes.path());
        FrmQuick dialog;
        dialog.show();
        dialog.Text1->setText(text);
        dialog.CmndSave->click();
        QCOMPARE(gQuickDir, text);
        QCOMPARE(QFileInfo(text).isDir(), madeDir);
        if (settingsWritable) {
            QCOMPARE(fx.settingsLine(1), QStringLiteral("/tools"));
            QCOMPARE(fx.settingsLine(7), text);
        }
        QVERIFY(fx.messages.boxes.isEmpty());
        QVERIFY(dialog.isVisible());
    }

    // "&OK", twice: both times success, and xdg-mime names our valid entry, whose
    // Exec runs the program in the directory with blanks.
    void enable() {
        QuickFixture fx;
        FrmQuick dialog;
        dialog.show();
        for (int run = 0; run < 2; ++run) {
            dialog.CmndEnable->click();
            QCOMPARE(fx.messages.texts(), QStringList{"Setup successful."});
            QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("QUICK UNZIP"));
            QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Information);
            fx.messages.boxes.clear();
        }
        QVERIFY(dialog.isVisible());
        const RunResult query = harness::Run("xdg-mime", {"query", "default", "application/zip"});
        QCOMPARE(QString::fromUtf8(query.out + query.err).trimmed(), QStringLiteral("mordane.desktop"));
        const RunResult valid = harness::Run("desktop-file-validate", {DesktopEntryPath()});
        QVERIFY2(valid.exitCode == 0 && (valid.out + valid.err).isEmpty(),
                 (valid.out + valid.err).constData());
        const QString entry = QString::fromUtf8(Read(DesktopEntryPath()));
        QVERIFY(entry.contains("\nExec=\"" + fx.programDir.filePath("My Programs/mordane") + "\" %f\n"));
        // The icon is the program's picture, as a PNG of the hicolor size.
        QImage icon;
        QVERIFY(icon.load(IconPath(48), "PNG"));
        QCOMPARE(icon.size(), QSize(48, 48));
    }

    // A write that fails: the message with the system's error number, and the
    // later steps not taken.
    void enableFails_data() {
        QTest::addColumn<QString>("blocked"); // the XDG home that can't be written
        QTest::addColumn<bool>("readOnly");   // else a file stands in the directory's place
        QTest::newRow("read-only data directory: the first step fails") << "XDG_DATA_HOME" << true;
        QTest::newRow("a file for the data directory") << "XDG_DATA_HOME" << false;
        QTest::newRow("read-only config directory: the second step fails") << "XDG_CONFIG_HOME" << true;
    }
    // A write that fails: the message with the system's error number; what the
    // steps before it wrote stays, the later steps are not taken.
    void enableFails() {
        QFETCH(QString, blocked);
        QFETCH(bool, readOnly);
        QuickFixture fx;
        QString dir = fx.homes.filePath("blocked");
        if (readOnly && ::geteuid() == 0) {
            dir = "/sys"; // even root may not create files at the top of sysfs
        } else if (readOnly) {
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            harness::WriteFile(dir, "not a directory");
        }
        qputenv(blocked.toLatin1().constData(), QFile::encodeName(dir));
        FrmQuick dialog;
        dialog.CmndEnable->click();
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(fx.messages.boxes.size(), 1);
        const QString text = fx.messages.boxes[0].text;
        QVERIFY2(text.startsWith("Setup failure, error "), qPrintable(text));
        QVERIFY(text.mid(21).toInt() > 0);
        QCOMPARE(text.mid(21), QString::number(text.mid(21).toInt())); // digits only
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("QUICK UNZIP"));
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Stop);
        QCOMPARE(QFileInfo::exists(IconPath(48)), blocked == "XDG_CONFIG_HOME");
        QVERIFY(!QFileInfo::exists(MimeAppsListPath()));
        QVERIFY(!QFileInfo::exists(DesktopEntryPath()));
    }

    // The desktop entry's Exec, run as a file manager runs it (gio), starts the
    // real program with the archive whose path holds blanks as its one argument.
    void execStartsTheProgramWithTheArchive() {
        QuickFixture fx;
        const QString program = QDir::current().filePath("mordane");
        QVERIFY(QFile::copy(qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane", program));
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        FrmQuick dialog;
        dialog.CmndEnable->click();
        QCOMPARE(fx.messages.texts(), QStringList{"Setup successful."});
        // GLib, which loads an entry only when its program exists, names it too.
        const RunResult gioMime = harness::Run("gio", {"mime", "application/zip"});
        const QString mime = QString::fromUtf8(gioMime.out + gioMime.err);
        QVERIFY2(mime.section('\n', 0, 0).endsWith(": mordane.desktop"), qPrintable(mime));

        const QString archive = fx.homes.filePath("my backups/OLD WORK.zip");
        QDir().mkpath(QFileInfo(archive).path());
        QFile zip(archive);
        QVERIFY(zip.open(QIODevice::WriteOnly));
        zip.write("PK\x05\x06" + QByteArray(18, '\0'));
        zip.close();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QString output = fx.homes.filePath("gio.out");
        const RunResult launched =
            harness::Run("gio", {"launch", DesktopEntryPath(), archive}, {}, {}, {}, output);
        QVERIFY2(launched.exitCode == 0, Read(output).constData());
        QList<pid_t> pids;
        QElapsedTimer waited;
        waited.start();
        while ((pids = ProcessesOf(program)).size() != 1 && waited.elapsed() < 10000)
            QTest::qWait(20);
        QCOMPARE(pids.size(), 1);
        const QByteArray cmdline = Read(QStringLiteral("/proc/%1/cmdline").arg(pids[0]));
        for (pid_t pid : pids)
            ::kill(pid, SIGKILL);
        QCOMPARE(cmdline.split('\0').mid(0, 2),
                 (QList<QByteArray>{QFile::encodeName(program), QFile::encodeName(archive)}));
        QTRY_VERIFY(ProcessesOf(program).isEmpty());

        // What that start does with its argument, seen in a window of this test
        // (in a program directory of its own, since the killed copy held the first).
        fx.services.SetProgramDir(fx.programDir.path());
        MainFrm w;
        QVERIFY(w.Form_Load(QFile::decodeName(cmdline.split('\0').value(1))));
        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(gUnzipSpec, archive);
        QVERIFY(w.Frame4->isVisibleTo(&w));
        QCOMPARE(w.UnZipFile->text(), ShortenPath(archive, 26) + "  selected");
    }
};

QTEST_MAIN(TestQuick)
#include "tst_quick.moc"
