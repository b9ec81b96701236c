// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings and work files go: beside a program in a folder of its own,
// as always; for an installed layout or a directory that cannot be written, the
// user's configuration directory and a private work directory that nobody else
// can have put in its place.

#include "modules/Paths.h"
#include "platform/ProgramFiles.h"
#include "platform/Services.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestProgramFiles : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    std::optional<ServicesScope> services; // from init to cleanup
    QString config() const { return root.filePath("config"); }
    QString runtime() const { return root.filePath("runtime"); }

private slots:
    void init() {
        QDir(config()).removeRecursively();
        QDir(runtime()).removeRecursively();
        QDir().mkpath(config());
        QDir().mkpath(runtime());
        ::chmod(QFile::encodeName(runtime()).constData(), 0700);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        services.emplace();
    }
    void cleanup() {
        services.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // A folder of its own keeps everything beside the program, with the
    // settings file's name relative to it, as the program always did.
    void folderOfItsOwn() {
        QTemporaryDir program;
        harness::WriteFile(program.filePath("mordane.hlp"), "help");
        services->SetProgramDir(program.path());
        QVERIFY(ProgramDirIsOwn());
        QCOMPARE(SettingsFilePath(), QStringLiteral("mordane.INI"));
        QCOMPARE(SettingsDir(), program.path());
        QCOMPARE(WorkDir(), program.path());
        QCOMPARE(ProgramFilesDir(), program.path());
        QVERIFY(PackagedDesktopEntry().isEmpty());
        QVERIFY(!QFileInfo::exists(runtime() + "/mordane"));
    }

    // The installed layout, writable or not (root may write anywhere), and a
    // program directory that cannot be written.
    void installedCopy_data() {
        QTest::addColumn<bool>("layout");
        QTest::newRow("installed layout") << true;
        QTest::newRow("read-only folder") << false;
    }
    void installedCopy() {
        QFETCH(bool, layout);
        if (!layout && ::geteuid() == 0)
            QSKIP("root writes into a read-only directory; the installed layout covers root");
        QTemporaryDir prefix;
        const QString bin = prefix.filePath("bin");
        QDir().mkpath(bin);
        if (layout)
            harness::WriteFile(prefix.filePath("share/mordane/mordane.hlp"), "help");
        else
            ::chmod(QFile::encodeName(bin).constData(), 0555);
        services->SetProgramDir(bin);
        QVERIFY(!ProgramDirIsOwn());
        QCOMPARE(SettingsFilePath(), config() + "/mordane/mordane.INI");
        QCOMPARE(WorkDir(), runtime() + "/mordane");
        QCOMPARE(ModeOf(runtime() + "/mordane"), 0700);
        QCOMPARE(ToolDirDialogStart(), bin);
        QCOMPARE(ProgramFilesDir(), layout ? QDir::cleanPath(prefix.filePath("share/mordane")) : bin);
        ::chmod(QFile::encodeName(bin).constData(), 0755);
    }

    // The private work directory: one left open to others is closed again; a
    // link put in its place is never followed; without a runtime directory the
    // temporary directory serves, under the same rules.
    void privateWorkDirectory() {
        QTemporaryDir prefix;
        harness::WriteFile(prefix.filePath("share/mordane/mordane.hlp"), "help");
        QDir().mkpath(prefix.filePath("bin"));
        services->SetProgramDir(prefix.filePath("bin"));

        const QString work = runtime() + "/mordane";
        QVERIFY(QDir().mkdir(work));
        ::chmod(QFile::encodeName(work).constData(), 0777);
        QCOMPARE(WorkDir(), work);
        QCOMPARE(ModeOf(work), 0700);

        QVERIFY(QDir(work).removeRecursively());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), work));
        const QString chosen = WorkDir();
        QVERIFY(chosen != work);
        QVERIFY(!chosen.startsWith(elsewhere.path()));
        QCOMPARE(ModeOf(chosen), 0700);
        QVERIFY(QFile::remove(work));

        qunsetenv("XDG_RUNTIME_DIR");
        const QString fallback = WorkDir();
        QVERIFY(fallback.startsWith(QDir::tempPath() + "/mordane-"));
        QCOMPARE(ModeOf(fallback), 0700);
    }
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
