// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip when writing fails: a move deletes nothing and an existing zipfile stays byte for byte.
// The tests run as root, where permission bits stop nothing, so each fault is one that holds for root.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using namespace harness;

class TestPkzipFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void moveDeletesNothingWhenWritingFails_data();
    void moveDeletesNothingWhenWritingFails();
    void skippedFileIsNeverDeleted();
};

void TestPkzipFaults::initTestCase() {
    for (const char* client : {"unzip", "zipinfo", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
}

void TestPkzipFaults::moveDeletesNothingWhenWritingFails_data() {
    QTest::addColumn<QString>("zipName"); // below the fixture root
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("unreadable"); // a source whose read fails, or ""
    QTest::addColumn<int>("exitCode");
    // /proc/self/clear_refs is a regular file whose read fails with EINVAL, for root too.
    QTest::newRow("a source can't be read, existing zipfile")
        << "arc/B.zip" << true << "/proc/self/clear_refs" << 18;
    QTest::newRow("a source can't be read, new zipfile")
        << "arc/B.zip" << false << "/proc/self/clear_refs" << 18;
    // libzip writes "<name>.XXXXXX" beside the zipfile: at the longest file name that can't be made.
    QTest::newRow("temporary file can't be made beside the zipfile")
        << "arc/" + QString(251, 'L') + ".zip" << true << "" << 2;
    QTest::newRow("destination directory under a file") << "arc/plain/B.zip" << false << "" << 2;
}

void TestPkzipFaults::moveDeletesNothingWhenWritingFails() {
    QFETCH(QString, zipName);
    QFETCH(bool, existing);
    QFETCH(QString, unreadable);
    QFETCH(int, exitCode);
    TreeFixture tree;
    WriteFile(tree.Path("arc/plain"), "a file where a directory should be");
    const QString zip = tree.Path(zipName);
    if (existing) {
        // made under a short name: pkzip can't write the long one either
        const RunResult first =
            Run(Tool("pkzip"), {tree.Path("arc/seed.zip"), tree.Path("data/B.TXT")}, tree.Root());
        QCOMPARE(first.exitCode, 0);
        QVERIFY(QFile::rename(tree.Path("arc/seed.zip"), zip));
    }
    const QByteArray before = existing ? ReadFile(zip) : QByteArray();
    QString list = tree.Path("data/a.txt") + "\n" + tree.Path("data/README") + "\n";
    if (!unreadable.isEmpty())
        list += unreadable + "\n";
    WriteFile(tree.Path("temp.lst"), list.toUtf8());

    const RunResult run = Run(Tool("pkzip"), {zip, "-rp", "-m", "@temp.lst"}, tree.Root());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.err.startsWith("pkzip: "));
    for (const QString& name : QStringList{"a.txt", "README", "B.TXT", "sub/deep/a.txt"})
        QVERIFY2(QFile::exists(tree.Path("data/" + name)), qPrintable(name));
    if (existing) {
        QCOMPARE(ReadFile(zip), before);
        QVERIFY(UnzipTestPasses(zip));
    } else {
        QVERIFY(!QFile::exists(zip));
    }
    // no temporary file left beside the zipfile
    QCOMPARE(QDir(tree.Path("arc")).entryList(QDir::Files | QDir::Hidden).size(), existing ? 2 : 1);
}

void TestPkzipFaults::skippedFileIsNeverDeleted() {
    TreeFixture tree;
    QVERIFY(mkfifo(QFile::encodeName(tree.Path("data/pipe.txt")).constData(), 0644) == 0);
    QVERIFY(QFile::link(tree.Path("data/nothing"), tree.Path("data/dangling.txt")));
    const QString zip = tree.Path("arc/B.zip");
    const RunResult run = Run(Tool("pkzip"), {zip, "-m", tree.Path("data/*.txt")}, tree.Root());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(ZipNames(zip), (QStringList{"B.TXT", "a.txt"}));
    QVERIFY(!QFile::exists(tree.Path("data/a.txt")) && !QFile::exists(tree.Path("data/B.TXT")));
    QVERIFY(QFileInfo(tree.Path("data/pipe.txt")).exists());
    QVERIFY(QFileInfo(tree.Path("data/dangling.txt")).isSymLink());
}

QTEST_GUILESS_MAIN(TestPkzipFaults)
#include "tst_pkzipfaults.moc"
