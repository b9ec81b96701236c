// SPDX-License-Identifier: GPL-3.0-or-later
// What the tools say and answer when something is wrong with where they write or what they read:
// each message names what failed in the user's words, each exit code is the one its tool documents.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

using namespace harness;

namespace {

// Runs `program` as a user whom permission bits stop: the tests may run as root, who passes them all.
RunResult RunUnprivileged(const QString& program, const QStringList& args, const QString& workDir) {
    if (geteuid() != 0)
        return Run(program, args, workDir);
    return Run(Client("setpriv"),
               QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program} + args,
               workDir);
}

// A fixture the unprivileged user can read, with out/ that nobody but its owner may write.
void ShareExceptOut(const TreeFixture& tree) {
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(tree.Root(), open);
    QFile::setPermissions(tree.Path("out"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace

class TestToolExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void zip2exeOutputDirectory_data();
    void zip2exeOutputDirectory();
    void zip2exeCantWrite_data();
    void zip2exeCantWrite();
    void pkunzipReadOnlyOutput_data();
    void pkunzipReadOnlyOutput();
    void noZipfile_data();
    void noZipfile();
};

void TestToolExits::initTestCase() {
    for (const char* tool : {"pkzip", "pkunzip", "zip2exe", "sfxstub"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestToolExits::zip2exeOutputDirectory_data() {
    QTest::addColumn<QStringList>("outDir"); // the arguments after the zipfile
    QTest::addColumn<QString>("exe");        // where the program lands, below the fixture root
    QTest::newRow("none") << QStringList{} << "work/OK.exe";
    QTest::newRow("empty") << QStringList{""} << "work/OK.exe";
    QTest::newRow("with a slash") << QStringList{"../out/"} << "out/OK.exe";
}

void TestToolExits::zip2exeOutputDirectory() {
    QFETCH(QStringList, outDir);
    QFETCH(QString, exe);
    TreeFixture tree;
    QDir().mkpath(tree.Path("work"));
    const QString zip = tree.Path("arc/OK.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode, 0);
    const RunResult run = Run(Tool("zip2exe"), QStringList{zip} + outDir, tree.Path("work"));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo(tree.Path(exe)).isExecutable());
}

void TestToolExits::zip2exeCantWrite_data() {
    QTest::addColumn<QString>("outDir"); // below the fixture root
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no such directory") << "missing" << false << QByteArray("no such directory");
    QTest::newRow("a file in the way")
        << "data/a.txt" << false << QByteArray("a link or a file is in the way");
    QTest::newRow("read-only directory") << "out" << true << QByteArray("permission denied on the directory");
}

void TestToolExits::zip2exeCantWrite() {
    QFETCH(QString, outDir);
    QFETCH(bool, unprivileged);
    QFETCH(QByteArray, message);
    TreeFixture tree;
    const QString zip = tree.Path("arc/OK.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode, 0);
    ShareExceptOut(tree);
    const QStringList args{zip, tree.Path(outDir)};
    const RunResult run = unprivileged ? RunUnprivileged(Tool("zip2exe"), args, tree.Root())
                                       : Run(Tool("zip2exe"), args, tree.Root());
    QCOMPARE(run.exitCode, 9);
    QVERIFY2(run.err.startsWith("zip2exe: can't write the program file, " + message), run.err.constData());
    QCOMPARE(QDir(tree.Path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A read-only output directory is reported as such, not as something in the way.
void TestToolExits::pkunzipReadOnlyOutput_data() {
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("restoring directories") << QStringList{"-d"} << 1;
    QTest::newRow("flat") << QStringList{} << 2;
}

void TestToolExits::pkunzipReadOnlyOutput() {
    QFETCH(QStringList, switches);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "-P", "sub/b.txt"}, tree.Path("data")).exitCode, 0);
    ShareExceptOut(tree);
    const RunResult run =
        RunUnprivileged(Tool("pkunzip"), QStringList{zip, tree.Path("out")} + switches, tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    const QByteArray said = run.out + run.err;
    QVERIFY2(said.contains("permission denied on the directory"), said.constData());
    QVERIFY(!said.contains("in the way"));
}

// A file that can't hold a zipfile at all is "no zipfile" to the user, not a damaged one.
void TestToolExits::noZipfile_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("pkunzip, empty file") << "pkunzip" << QByteArray() << 9 << QByteArray("the file is empty");
    QTest::newRow("pkunzip, ten bytes")
        << "pkunzip" << QByteArray("0123456789") << 9 << QByteArray("too short to be a zipfile");
    QTest::newRow("zip2exe, empty file")
        << "zip2exe" << QByteArray() << 7 << QByteArray("file too short to be a zipfile");
    QTest::newRow("zip2exe, not a zipfile")
        << "zip2exe" << QByteArray(5000, 'g') << 7 << QByteArray("not a zipfile");
}

void TestToolExits::noZipfile() {
    QFETCH(QString, tool);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    TreeFixture tree;
    WriteFile(tree.Path("arc/E.zip"), content);
    const RunResult run = Run(Tool(tool), {tree.Path("arc/E.zip"), tree.Path("out")}, tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
}

QTEST_GUILESS_MAIN(TestToolExits)
#include "tst_toolexits.moc"
