// What the tools say and answer when something is wrong with where they write or what they read:
// each message names what failed in the user's words, each exit code is the one its tool documents.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harness;

class TestToolExits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void zip2exeOutputDirectory_data();
    void zip2exeOutputDirectory();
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

QTEST_GUILESS_MAIN(TestToolExits)
#include "tst_toolexits.moc"
