// SPDX-License-Identifier: GPL-3.0-or-later
// The installed copy: the build installed with DESTDIR into a temporary prefix,
// the tree made read-only, the program started from it with the real installed
// tools and the user's configuration and runtime directories pointed at
// temporary folders. The first run opens the tool directory dialog on the
// installed tools, the settings land in the configuration directory, the work
// files in a private runtime directory, the five jobs run, and nothing is
// written into the installed tree.

#include "GuiFixture.h"
#include "PanelDriver.h"
#include "ZipChecks.h"

#include "forms/ABOUT.h"
#include "forms/CONFIG.h"
#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/Paths.h"
#include "platform/DesktopAssociation.h"
#include "platform/ProgramFiles.h"
#include "platform/Services.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"
#include "tests/DesktopClients.h"

#include <QDateTime>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

using namespace zipchecks;

namespace {

const QString kFirstRunText = QStringLiteral("The first time that you use MORDANE, you must designate the "
                                             "directory that your PKZIP files are located.");

// Every entry of the tree with its kind, size, mode and modification time.
QStringList Snapshot(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(QDir(root).relativeFilePath(info.filePath()))
                       .arg(info.isDir() ? 0 : info.size())
                       .arg(int(info.permissions()), 0, 16)
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// chmod -R on the tree (directories keep their search bit).
bool SetWritable(const QString& root, bool writable) {
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode))
            continue;
        const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
        if (::chmod(name.constData(), mode & 07777) != 0)
            return false;
    }
    return true;
}

// The main window of the installed copy, with its tools run in console windows.
struct InstalledWindow : PanelDriver {
    InstalledWindow(const QString& bin, const QString& launchDir) {
        services.SetProgramDir(bin);
        // Started from somewhere else, as from a desktop menu.
        QDir::setCurrent(launchDir);
    }
};

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

    QTemporaryDir destDir;
    QTemporaryDir config;
    QTemporaryDir runtime;
    QString bin;
    QStringList before;

    QString settingsFile() const { return QDir(config.path()).filePath("mordane/mordane.INI"); }
    QString workDir() const { return QDir(runtime.path()).filePath("mordane"); }

private slots:
    void initTestCase() {
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", destDir.path());
        install.setProcessEnvironment(env);
        install.start(QStringLiteral(MORDANE_CMAKE), {"--install", MORDANE_BUILD_DIR, "--prefix", "/usr"});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        bin = QDir(destDir.path()).filePath("usr/bin");
        for (const char* tool : {"mordane", "pkzip", "pkunzip", "zip2exe", "../lib/mordane/sfxstub",
                                 "../share/mordane/mordane.hlp", "../share/applications/mordane.desktop",
                                 "../share/icons/hicolor/scalable/apps/mordane.svg"})
            QVERIFY2(QFileInfo::exists(QDir(bin).filePath(tool)), tool);
        QVERIFY(SetWritable(destDir.path(), false));
        before = Snapshot(destDir.path());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void cleanupTestCase() {
        // Nothing of a run is left in the installed tree, whoever ran it (root may write anywhere).
        QCOMPARE(Snapshot(destDir.path()), before);
        SetWritable(destDir.path(), true);
    }

    void placesOfAnInstalledCopy() {
        ServicesScope services;
        services.SetProgramDir(bin);
        QVERIFY(!ProgramDirIsOwn());
        QCOMPARE(SettingsFilePath(), settingsFile());
        QCOMPARE(WorkDir(), workDir());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(workDir()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(ProgramFilesDir(), QDir::cleanPath(bin + "/../share/mordane"));
        QCOMPARE(ToolDirDialogStart(), bin);
        // The About box says where the settings are.
        auto* about = new FrmAbout;
        QCOMPARE(about->LblSettings->toolTip(), settingsFile());
        QVERIFY(about->LblSettings->text().startsWith("Settings:\n"));
        delete about;
    }

    // The first run: the message, then the dialog on the installed tools, which
    // Save Configuration saves at once into the user's configuration directory.
    void firstRunSavesTheInstalledTools() {
        QTemporaryDir home;
        InstalledWindow fx(bin, home.path());
        QVERIFY(!QFileInfo::exists(settingsFile()));
        QVERIFY(fx.w.Form_Load(QString()));
        QCOMPARE(fx.messages.texts(), QStringList{kFirstRunText});
        QCOMPARE(gMode, int(ModeNoPkzipDir));
        QCOMPARE(QDir::currentPath(), workDir());
        QVERIFY(QFileInfo::exists(QDir(workDir()).filePath(kCommentBat)));

        fx.w.show();
        fx.w.activateWindow();
        QTRY_VERIFY(fx.w.configureDialog());
        FrmConfigure* dialog = fx.w.configureDialog();
        QCOMPARE(dialog->DirSel->path(), bin);
        QVERIFY(dialog->FileSel->findItems("pkzip", Qt::MatchExactly).size() == 1);
        // The directory shown is the one chosen (a click on it, for a dialog that
        // does not choose it by itself), then saved.
        const QList<QListWidgetItem*> shown = dialog->DirSel->findItems("bin", Qt::MatchEndsWith);
        QVERIFY(!shown.isEmpty());
        QTest::mouseClick(dialog->DirSel->viewport(), Qt::LeftButton, {},
                          dialog->DirSel->visualItemRect(shown.last()).center());
        QCOMPARE(dialog->DirSel->path(), bin);
        QTest::mouseClick(dialog->CmndSavePath, Qt::LeftButton);
        QCOMPARE(fx.messages.texts(), (QStringList{kFirstRunText, " PKZIP Path saved."}));
        QCOMPARE(gMode, int(ModeNone));
        QCOMPARE(ReadFile(settingsFile()), (bin + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n").toUtf8());
    }

    // The five jobs with the installed tools: make, list, extract, self-extractor, comment.
    void fiveJobs() {
        QTemporaryDir data;
        QTemporaryDir out;
        QTemporaryDir extracted;
        WriteFile(QDir(data.path()).filePath("a.txt"), "alpha\n");
        WriteFile(QDir(data.path()).filePath("b.txt"), "beta\n");
        WriteFile(settingsFile(), (bin + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n").toUtf8());
        InstalledWindow fx(bin, data.path());
        QVERIFY(fx.start(fx.w.DBArchive, data.path()));
        QVERIFY(fx.messages.boxes.isEmpty());
        QCOMPARE(gPkzipDir, bin);

        // Make an archive of the two files in another directory.
        fx.clickFile(fx.w.FileSelArc, "a.txt");
        fx.clickFile(fx.w.FileSelArc, "b.txt");
        QTest::mouseClick(fx.w.ZipFileName, Qt::LeftButton);
        QTest::keyClicks(fx.w.ZipFileName, "BACKUP");
        fx.clickMark(fx.w.ArcDirSelOpt);
        QCOMPARE(fx.w.DirSel->setPath(out.path()), PathError::None);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"BACKUP.zip made."});
        const QString zip = QDir(out.path()).filePath("BACKUP.zip");
        QCOMPARE(harness::ZipNames(zip), (QStringList{"a.txt", "b.txt"}));
        QVERIFY(harness::UnzipTestPasses(zip));
        // The recent archive went into the user's settings file.
        QVERIFY(ReadFile(settingsFile()).contains(zip.toUtf8()));

        // List it and extract it whole.
        fx.messages.boxes.clear();
        QTest::mouseClick(fx.w.DBUnarchive, Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(out.path()), PathError::None);
        fx.clickFile(fx.w.FileSel, "BACKUP.zip");
        QCOMPARE(fx.w.LstAlt->model()->rowCount(), 2);
        QCOMPARE(fx.w.LstAlt->model()->index(0, 0).data().toString(), QStringLiteral("a.txt"));
        fx.clickMark(fx.w.UnArcDestDirOpt);
        QCOMPARE(fx.w.DirSel->setPath(extracted.path()), PathError::None);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        QCOMPARE(ReadFile(QDir(extracted.path()).filePath("b.txt")), QByteArray("beta\n"));

        // A self-extractor, written with the installed stub.
        fx.messages.boxes.clear();
        QTest::mouseClick(fx.w.DBSelf, Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(out.path()), PathError::None);
        fx.clickFile(fx.w.FileSel, "BACKUP.zip");
        fx.clickMark(fx.w.SelfDestDirOpt);
        QCOMPARE(fx.w.DirSel->setPath(extracted.path()), PathError::None);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"BACKUP.exe made"});
        const QString exe = QDir(extracted.path()).filePath("BACKUP.exe");
        QCOMPARE(harness::Run("unzip", {"-tqq", exe}).exitCode, 0);
        QCOMPARE(harness::Run(exe, {"-d", QDir(extracted.path()).filePath("run")}).exitCode, 0);
        QCOMPARE(ReadFile(QDir(extracted.path()).filePath("run/a.txt")), QByteArray("alpha\n"));

        // The comment, through the batch in the private work directory.
        fx.messages.boxes.clear();
        QTest::mouseClick(fx.w.DBComment, Qt::LeftButton);
        QCOMPARE(fx.w.DirSel->setPath(out.path()), PathError::None);
        fx.clickFile(fx.w.FileSel, "BACKUP.zip");
        QTest::mouseClick(fx.w.TxtComment, Qt::LeftButton);
        QTest::keyClicks(fx.w.TxtComment, "Installed and commented");
        fx.pressOK();
        QCOMPARE(ZipinfoComment(zip), QByteArray("Installed and commented"));
        QVERIFY(fx.messages.boxes.isEmpty());

        // The work files lived in the private directory and are gone again.
        QCOMPARE(QDir::currentPath(), workDir());
        QVERIFY(QFileInfo::exists(QDir(workDir()).filePath(kCommentBat)));
        QVERIFY(!QFileInfo::exists(QDir(workDir()).filePath(kTempList)));
        QVERIFY(!QFileInfo::exists(QDir(workDir()).filePath(kTempText)));
        QCOMPARE(Snapshot(destDir.path()), before);
    }

    // Quick Unzip's Enable: the packaged entry made the default, no second entry
    // of the user's to hide it; outside the desktop's data directories the
    // user's entry starts the installed program.
    void quickUnzipPrefersThePackagedEntry_data() {
        QTest::addColumn<bool>("packagedFound");
        QTest::newRow("packaged entry in the data directories") << true;
        QTest::newRow("prefix unknown to the desktop") << false;
    }
    void quickUnzipPrefersThePackagedEntry() {
        QFETCH(bool, packagedFound);
        QTemporaryDir home;
        InstalledWindow fx(bin, home.path());
        const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
        const QString share = QDir(destDir.path()).filePath("usr/share");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_DATA_DIRS", packagedFound ? QFile::encodeName(share) + ":/usr/share" : "/usr/share");
        {
            FrmQuick dialog;
            QTest::mouseClick(dialog.CmndEnable, Qt::LeftButton);
        }
        QCOMPARE(fx.messages.texts(), QStringList{"Setup successful."});
        QCOMPARE(QFileInfo::exists(DesktopEntryPath()), !packagedFound);
        QCOMPARE(QFileInfo::exists(IconPath(kIconSize)), !packagedFound);
        if (!packagedFound)
            QVERIFY(
                ReadFile(DesktopEntryPath()).contains("Exec=" + QFile::encodeName(bin) + "/mordane %f\n"));
        const RunResult query = harness::Run("xdg-mime", {"query", "default", kZipMimeType});
        QCOMPARE(QString::fromUtf8(query.out.trimmed()), kDesktopEntryName);
        QVERIFY(QFile::remove(MimeAppsListPath()));
        qputenv("XDG_DATA_DIRS", oldDirs);
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
