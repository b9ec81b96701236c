// SPDX-License-Identifier: GPL-3.0-or-later
// The small helpers: file test, path shortening, system directory, the
// version test, form centring and the 3-D controls registration.

#include "modules/WinUtil.h"
#include "platform/Ctl3d.h"
#include "platform/DosWildcard.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "tests/doubles/RecordingCtl3d.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {
// Small helpers are tested here against files made in a temporary directory, tables of expected
// results and recording doubles. The init step makes that directory both the working and the
// program directory, so relative names, GetSystemDir and the file tests all look at the same
// place. Cleanup ends the services scope, leaves the directory and only then deletes it. Tests of
// the version word and the 3-D controls need no files: they replace the service in force and check
// what the helper made of it.
void Touch(const QString& path) {
    harness::WriteFile(path, {});
}
} // namespace

class TestWinUtil : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortenPath_data();
    void shortenPath();
    void shortenPathLeavesArgument();

    void fileExists();
    void fileExistsPatterns_data();
    void fileExistsPatterns();
    void fileExistsMissingPlaces_data();
    void fileExistsMissingPlaces();

    void wildcardMatch_data();
    void wildcardMatch();
    void listFilesSkipsDirectoriesAndHidden();

    void systemDir();

    void isWindows95_data();
    void isWindows95();

    void ctl3dRegisterThenAutoSubclass();
    void ctl3dUnregister();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::optional<ServicesScope> services; // from init to cleanup
    QString previousDir;
};

void TestWinUtil::init() {
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    services.emplace();
    // Gives GetSystemDir a known answer, which systemDir compares with the temporary path.
    services->SetProgramDir(dir->path());
}

void TestWinUtil::cleanup() {
    services.reset();
    QDir::setCurrent(previousDir);
    dir.reset();
}

// All rows are shortened to 26 characters. What is lost comes from the middle: the root stays,
// "..." stands for the dropped directories, and as much of the end as fits follows from a
// separator on. Drive paths come first, then the same cases with slashes.
void TestWinUtil::shortenPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shortened");

    QTest::newRow("short") << "C:\\PKZIP"
                           << "C:\\PKZIP";
    // The limit itself is allowed: 3 characters of root and 23 letters make 26, so nothing is cut.
    QTest::newRow("exactly 26") << "C:\\ABCDEFGHIJKLMNOPQRSTUVW"
                                << "C:\\ABCDEFGHIJKLMNOPQRSTUVW";
    // The root with dots takes 7 characters, "ARCHIVES\" 9 and the name 10, which makes 26;
    // "SYSTEM\" would no longer fit.
    QTest::newRow("37") << "C:\\WINDOWS\\SYSTEM\\ARCHIVES\\BACKUP.ZIP"
                        << "C:\\...\\ARCHIVES\\BACKUP.ZIP";
    QTest::newRow("41") << "C:\\DATA\\PROJECTS\\1995\\REPORTS\\JANUARY.ZIP"
                        << "C:\\...\\REPORTS\\JANUARY.ZIP";
    QTest::newRow("28 many") << "C:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M"
                             << "C:\\...\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M";
    // The one case that passes the limit: 7 characters in front and a name of 20 make 27. The name
    // is kept whole for the sake of that single character.
    QTest::newRow("separator at first scanned") << "C:\\ABCDEF\\GHIJKLMNOPQRSTUVWXYZ"
                                                << "C:\\...\\GHIJKLMNOPQRSTUVWXYZ";
    // A name too long for the rest loses its middle, never itself nor its extension.
    QTest::newRow("name in the root cut") << "C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          << "C:\\ABCDEFGHIJ...QRSTUVWXYZ";
    // The name has 25 characters, but only 19 are left after the 7 in front. Less 3 for the dots,
    // that gives 8 from its start and 8 from its end.
    QTest::newRow("long name cut") << "C:\\DATA\\ABCDEFGHIJKLMNOPQRSTU.ZIP"
                                   << "C:\\...\\ABCDEFGH...RSTU.ZIP";

    QTest::newRow("/ short") << "/PKZIP"
                             << "/PKZIP";
    QTest::newRow("/ exactly 26") << "/ABCDEFGHIJKLMNOPQRSTUVWXY"
                                  << "/ABCDEFGHIJKLMNOPQRSTUVWXY";
    QTest::newRow("/ 35") << "/WINDOWS/SYSTEM/ARCHIVES/BACKUP.ZIP"
                          << "/.../ARCHIVES/BACKUP.ZIP";
    QTest::newRow("/ 39") << "/DATA/PROJECTS/1995/REPORTS/JANUARY.ZIP"
                          << "/.../REPORTS/JANUARY.ZIP";
    // The kept end is as long as in the drive row, 19 characters. With the shorter root the result
    // has 24, although "D/" would just have fitted.
    QTest::newRow("/ 28 many") << "/A/B/C/D/E/F/G/H/I/J/K/L/M/N"
                               << "/.../E/F/G/H/I/J/K/L/M/N";
    QTest::newRow("/ separator at first scanned") << "/ABCDEFGH/GHIJKLMNOPQRSTUVWXYZ"
                                                  << "/.../GHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("/ name in the root cut") << "/ABCDEFGHIJKLMNOPQRSTUVWXYZAB"
                                            << "/ABCDEFGHIJK...RSTUVWXYZAB";
    // The name has 21 characters and the part before it 5, so it fills the 26 exactly and is not
    // cut.
    QTest::newRow("/ name fits after .../") << "/home/user/Documents/abcdefghijklmnopqrstu"
                                            << "/.../abcdefghijklmnopqrstu";
    QTest::newRow("/ long name cut") << "/home/user/Documents/archives/quarterly-report-2026-final.zip"
                                     << "/.../quarterly...final.zip";
    QTest::newRow("/ home") << "/home/user/Documents/archives/backup.zip"
                            << "/.../archives/backup.zip";
    // A backslash in a platform path is an ordinary character.
    QTest::newRow("/ with backslash") << "/data/ABCDEFGHIJ\\KLMNOPQRSTUVWXYZ"
                                      << "/.../ABCDEFGHI...RSTUVWXYZ";
}

void TestWinUtil::shortenPath() {
    QFETCH(QString, path);
    QFETCH(QString, shortened);
    QCOMPARE(ShortenPath(path, 26), shortened);
    // The bound is 27, not 26, because of the row "separator at first scanned", whose result is
    // one character over.
    QVERIFY(ShortenPath(path, 26).size() <= 27);
}

// The path is longer than 26, so there is real work to do; the shortened text must come back as
// the result and leave the caller's string untouched.
void TestWinUtil::shortenPathLeavesArgument() {
    const QString path = QStringLiteral("C:\\WINDOWS\\SYSTEM\\ARCHIVES\\BACKUP.ZIP");
    QString copy = path;
    ShortenPath(copy, 26);
    QCOMPARE(copy, path);
}

void TestWinUtil::fileExists() {
    const QString base = dir->path();
    QVERIFY(QDir(base).mkdir(QStringLiteral("sub")));
    Touch(base + QStringLiteral("/plain.txt"));
    Touch(base + QStringLiteral("/.hidden"));

    QVERIFY(FileExists(base + QStringLiteral("/plain.txt")));
    QVERIFY(FileExists(QStringLiteral("plain.txt"))); // relative to the working directory
    // Only files count. A directory gives false, with or without a slash at the end, so callers
    // cannot use this to test for a directory.
    QVERIFY(!FileExists(base + QStringLiteral("/sub")));
    QVERIFY(!FileExists(base + QStringLiteral("/sub/")));
    QVERIFY(!FileExists(base));
    QVERIFY(!FileExists(base + QStringLiteral("/.hidden")));
    QVERIFY(!FileExists(base + QStringLiteral("/absent.txt")));
    // An empty path is a plain no, even though the working directory exists.
    QVERIFY(!FileExists(QString()));
}

// The patterns apply to the tree that fileExistsPatterns builds anew for every row: tools with
// pkzip, setup.exe, a hidden .cfg file and subdir, and beside it an empty directory.
void TestWinUtil::fileExistsPatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("exists");
    QTest::newRow("*.EXE case-blind") << "tools/*.EXE" << true;
    QTest::newRow("?-pattern") << "tools/pkzi?" << true;
    QTest::newRow("*.* without dot") << "tools/*.*" << true;
    QTest::newRow("no match") << "tools/*.ZIP" << false;
    // The pattern fits subdir and nothing else, so a match on a directory must not count.
    QTest::newRow("directory only") << "tools/sub*" << false;
    QTest::newRow("hidden only") << "tools/*.cfg" << false;
    QTest::newRow("empty dir") << "empty/*.*" << false;
}

void TestWinUtil::fileExistsPatterns() {
    QFETCH(QString, pattern);
    QFETCH(bool, exists);
    const QString base = dir->path();
    QVERIFY(QDir(base).mkpath(QStringLiteral("tools/subdir")));
    QVERIFY(QDir(base).mkdir(QStringLiteral("empty")));
    Touch(base + QStringLiteral("/tools/pkzip"));
    Touch(base + QStringLiteral("/tools/setup.exe"));
    Touch(base + QStringLiteral("/tools/.hidden.cfg"));
    QCOMPARE(FileExists(base + QLatin1Char('/') + pattern), exists);
}

// A place that does not exist gives false and no error, for plain names and patterns alike,
// including drive letters, which this platform does not have.
void TestWinUtil::fileExistsMissingPlaces_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing dir") << "nowhere/file.txt";
    QTest::newRow("missing dir pattern") << "nowhere/*.EXE";
    QTest::newRow("missing absolute dir") << "/nonexistent-mordane-dir/*.*";
    QTest::newRow("drive letter") << "Q:\\PKZIP\\PKZIP.EXE";
    QTest::newRow("drive letter pattern") << "Q:\\PKZIP\\*.EXE";
}

void TestWinUtil::fileExistsMissingPlaces() {
    QFETCH(QString, path);
    QVERIFY(!FileExists(path));
}

void TestWinUtil::wildcardMatch_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    QTest::newRow("*.zip upper name") << "*.zip"
                                      << "BACKUP.ZIP" << true;
    // Under the DOS rules "*.*" means every file, so a name without a dot matches too.
    QTest::newRow("*.* dotless") << "*.*"
                                 << "README" << true;
    QTest::newRow("*.* dotted") << "*.*"
                                << "a.b.c" << true;
    QTest::newRow("* all") << "*"
                           << "x.y" << true;
    QTest::newRow("? one char") << "A?C.TXT"
                                << "abc.txt" << true;
    QTest::newRow("? needs a char") << "A?C.TXT"
                                    << "ac.txt" << false;
    QTest::newRow("name.* dotless") << "README.*"
                                    << "readme" << true;
    // A pattern that ends in a dot asks for names without an extension, which is why README
    // matches and a.txt in the next row does not.
    QTest::newRow("*. dotless only") << "*."
                                     << "README" << true;
    QTest::newRow("*. not dotted") << "*."
                                   << "a.txt" << false;
    // The pattern must cover the whole name; a match on its beginning is not enough.
    QTest::newRow("other ext") << "*.zip"
                               << "a.zipx" << false;
    QTest::newRow("star inside") << "b*p.zip"
                                 << "BACKUP.zip" << true;
}

void TestWinUtil::wildcardMatch() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(DosWildcardMatch(pattern, name), match);
}

void TestWinUtil::listFilesSkipsDirectoriesAndHidden() {
    const QString base = dir->path();
    QVERIFY(QDir(base).mkdir(QStringLiteral("dir.zip")));
    Touch(base + QStringLiteral("/b.ZIP"));
    Touch(base + QStringLiteral("/A.zip"));
    Touch(base + QStringLiteral("/.c.zip"));
    Touch(base + QStringLiteral("/notes.txt"));
    QCOMPARE(ListFiles(base, QStringLiteral("*.zip")), (QStringList{"A.zip", "b.ZIP"}));
    // Several patterns are separated by semicolons, and the result is one list sorted by name:
    // notes.txt comes last although its pattern comes first.
    QCOMPARE(ListFiles(base, QStringLiteral("*.txt;*.zip")), (QStringList{"A.zip", "b.ZIP", "notes.txt"}));
}

void TestWinUtil::systemDir() {
    QCOMPARE(GetSystemDir(), dir->path());
    // A program directory given with a slash at the end must come back without it, so that callers
    // can add "/" and a file name without doubling the slash.
    services->SetProgramDir(dir->path() + QLatin1Char('/'));
    QCOMPARE(GetSystemDir(), dir->path());
    Touch(dir->path() + QStringLiteral("/CTL3D.DLL"));
    QVERIFY(FileExists(GetSystemDir() + QStringLiteral("/CTL3D.DLL")));
}

// The low byte is the major version and the next one the minor: 0x5F03 is 3 and 0x5F, or 95, hence
// 3.95. The high word plays no part.
void TestWinUtil::isWindows95_data() {
    QTest::addColumn<quint32>("word");
    QTest::addColumn<bool>("win95");
    QTest::newRow("3.95") << 0x5F03u << true;
    QTest::newRow("3.95 high word set") << 0x12345F03u << true;
    QTest::newRow("3.10") << 0x0A03u << false;
    QTest::newRow("3.11") << 0x0B03u << false;
    // The neighbours 94 and 96 show that the test is for exactly 95 and not for 95 or later.
    QTest::newRow("3.94") << 0x5E03u << false;
    QTest::newRow("3.96") << 0x6003u << false;
}

void TestWinUtil::isWindows95() {
    QFETCH(quint32, word);
    QFETCH(bool, win95);
    // The word is captured by value, so the function holds its own copy and does not depend on
    // this variable.
    services->SetVersionWord([word] { return word; });
    QCOMPARE(IsWindows95(), win95);
    // A null function brings back the platform's own version word.
    services->SetVersionWord(nullptr);
    QVERIFY(!IsWindows95()); // this platform reports 3.10
}

void TestWinUtil::ctl3dRegisterThenAutoSubclass() {
    // The double must exist before the call, since it records calls only while it is in force.
    RecordingCtl3d library;
    RegisterCtl3d();
    // The order matters as well as the names: registration comes first, then automatic
    // subclassing. If the lists differ, the test ends here, so the two lookups below cannot run
    // past the recorded calls.
    QCOMPARE(library.functions(), (QStringList{"Ctl3dRegister", "Ctl3dAutoSubclass"}));
    QCOMPARE(library.calls[0].module, GetModuleHandle());
    QCOMPARE(library.calls[1].module, GetModuleHandle());
}

void TestWinUtil::ctl3dUnregister() {
    RecordingCtl3d library;
    UnregisterCtl3d();
    QCOMPARE(library.functions(), QStringList{"Ctl3dUnregister"});
    // Unregistering must name the same module that RegisterCtl3d passed, the program's own.
    QCOMPARE(library.calls[0].module, GetModuleHandle());
}

QTEST_GUILESS_MAIN(TestWinUtil)
#include "tst_winutil.moc"
