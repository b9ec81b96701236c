// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop association written into temporary XDG directories and read back
// by the desktop's own clients: desktop-file-validate, xdg-mime and gio, which
// runs the Exec line the way a file manager does.

#include "platform/DesktopAssociation.h"
#include "tests/DesktopClients.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    harness::WriteFile(path, bytes);
    return QFileInfo(path).size() == bytes.size();
}

} // namespace

class TestAssociation : public QObject {
    Q_OBJECT
private slots:
    void execRunsTheProgramWithTheFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exec"); // the Exec value before the string escapes
        QTest::newRow("plain") << "tools"
                               << "%1/tools/mordane %f";
        QTest::newRow("blanks") << "My Programs"
                                << "\"%1/My Programs/mordane\" %f";
        QTest::newRow("quote and dollar") << "it's $HOME \"x\""
                                          << "\"%1/it's \\$HOME \\\"x\\\"/mordane\" %f";
        QTest::newRow("backslash and backtick") << "a\\b `c`"
                                                << "\"%1/a\\\\b \\`c\\`/mordane\" %f";
    }
    // The program is a script in a folder of that name that records its
    // arguments; gio expands the entry's Exec with a file whose path has blanks.
    void execRunsTheProgramWithTheFile() {
        QFETCH(QString, folder);
        QFETCH(QString, exec);
        XdgHomes xdg;
        QTemporaryDir base;
        const QString dir = QDir(base.path()).filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString program = dir + "/mordane";
        const QString record = base.filePath("argv");
        QVERIFY(Write(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$MORDANE_TEST_RECORD\"\n"));
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);

        QCOMPARE(ExecArgument(program) + " %f", exec.arg(base.path()));
        QCOMPARE(WriteDesktopEntry(program), 0);
        const RunResult valid = harness::Run("desktop-file-validate", {DesktopEntryPath()});
        QVERIFY2(valid.exitCode == 0 && (valid.out + valid.err).isEmpty(),
                 (valid.out + valid.err).constData());

        const QString archive = base.filePath("my backups/BACKUP 1.zip");
        QVERIFY(Write(archive, "PK\x05\x06" + QByteArray(18, '\0')));
        qputenv("MORDANE_TEST_RECORD", QFile::encodeName(record));
        const RunResult launched = harness::Run("gio", {"launch", DesktopEntryPath(), archive});
        qunsetenv("MORDANE_TEST_RECORD");
        QCOMPARE(launched.exitCode, 0);
        QTRY_VERIFY(Read(record).endsWith('\n'));
        QCOMPARE(QString::fromUtf8(Read(record)), program + "\n" + archive + "\n");
    }

    // GLib refuses to load an entry whose program path holds "%" (it looks for
    // the program before expanding "%%"), so these are checked as text.
    void percentDoubled() {
        QCOMPARE(ExecArgument("/opt/100%/mordane"), QStringLiteral("/opt/100%%/mordane"));
        QCOMPARE(ExecArgument("/opt/50 %f/mordane"), QStringLiteral("\"/opt/50 %%f/mordane\""));
    }

    void entryCarriesIconAndType() {
        const QString text = QString::fromUtf8(DesktopEntryText("/opt/mordane/mordane"));
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nExec=/opt/mordane/mordane %f\n"));
        QVERIFY(text.contains("\nIcon=mordane\n"));
        QVERIFY(text.contains("\nMimeType=application/zip;\n"));
    }

    // The three steps as the Quick Unzip dialog runs them, twice: xdg-mime then
    // names our entry, and the second run leaves the same files.
    void defaultForZipAnswersOurEntry() {
        XdgHomes xdg;
        const QByteArray png = "\x89PNG stand-in";
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(InstallProgramIcon(png), 0);
            QCOMPARE(MakeDefaultForZip(), 0);
            QCOMPARE(WriteDesktopEntry("/opt/Mordane 2/mordane"), 0);
        }
        QCOMPARE(Read(IconPath(48)), png);
        QVERIFY(IconPath(48).endsWith("/data/icons/hicolor/48x48/apps/mordane.png"));
        QCOMPARE(Read(MimeAppsListPath()),
                 QByteArray("[Default Applications]\napplication/zip=mordane.desktop\n\n"
                            "[Added Associations]\napplication/zip=mordane.desktop;\n"));
        const RunResult query = harness::Run("xdg-mime", {"query", "default", "application/zip"});
        QCOMPARE(query.exitCode, 0);
        QCOMPARE(QString::fromUtf8(query.out + query.err).trimmed(), QStringLiteral("mordane.desktop"));
    }

    void mimeAppsListKeepsOtherLines_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("another default replaced, others kept")
            << QByteArray(
                   "# mine\n[Default Applications]\ntext/plain=gedit.desktop\napplication/zip=ark.desktop\n"
                   "\n[Added Associations]\napplication/zip=ark.desktop;mordane.desktop;\n"
                   "[Removed Associations]\nimage/png=gimp.desktop;\n")
            << QByteArray("# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
                          "application/zip=mordane.desktop\n\n[Added Associations]\n"
                          "application/zip=mordane.desktop;ark.desktop;\n"
                          "[Removed Associations]\nimage/png=gimp.desktop;\n");
        QTest::newRow("sections added after the last line")
            << QByteArray("[Default Applications]\ntext/plain=gedit.desktop\n\n")
            << QByteArray(
                   "[Default Applications]\ntext/plain=gedit.desktop\napplication/zip=mordane.desktop\n\n"
                   "[Added Associations]\napplication/zip=mordane.desktop;\n");
        QTest::newRow("a repeated key kept once")
            << QByteArray("[Default Applications]\napplication/zip=a.desktop\napplication/zip=b.desktop\n"
                          "[Added Associations]\napplication/zip=mordane.desktop;\n")
            << QByteArray("[Default Applications]\napplication/zip=mordane.desktop\n"
                          "[Added Associations]\napplication/zip=mordane.desktop;\n");
    }
    void mimeAppsListKeepsOtherLines() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(WithZipDefault(before), after);
        QCOMPARE(WithZipDefault(after), after);
    }

    // A mimeapps.list that is a link (kept with a user's other settings) stays a link.
    void linkedListWrittenThrough() {
        XdgHomes xdg;
        const QString real = xdg.root.filePath("dotfiles/mimeapps.list");
        QVERIFY(Write(real, "[Default Applications]\ntext/plain=gedit.desktop\n"));
        QDir().mkpath(UserConfigDir());
        QVERIFY(QFile::link(real, MimeAppsListPath()));
        QCOMPARE(MakeDefaultForZip(), 0);
        QVERIFY(QFileInfo(MimeAppsListPath()).isSymLink());
        QVERIFY(Read(real).contains("application/zip=mordane.desktop\n"));
    }

    // A write that fails answers the system's error number, and nothing is left
    // half-written.
    void failedWriteAnswersErrorNumber_data() {
        QTest::addColumn<bool>("readOnly"); // else a file stands where a directory must be
        QTest::newRow("read-only directory") << true;
        QTest::newRow("a file in the directory's place") << false;
    }
    void failedWriteAnswersErrorNumber() {
        QFETCH(bool, readOnly);
        XdgHomes xdg;
        QString config = xdg.root.filePath("config");
        if (readOnly) {
            // Even root may not create files at the top of sysfs.
            if (::geteuid() == 0) {
                config = "/sys";
            } else {
                QVERIFY(QDir().mkpath(config));
                QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::ExeOwner));
            }
        } else {
            QVERIFY(Write(config, "not a directory"));
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const int error = MakeDefaultForZip();
        QVERIFY(error > 0);
        QVERIFY(!QFileInfo::exists(config + "/mimeapps.list"));
        if (readOnly && ::geteuid() != 0)
            QVERIFY(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestAssociation)
#include "tst_association.moc"
