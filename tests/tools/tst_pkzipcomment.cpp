// pkzip -z reading the comment: from an input that never ends it stops at ^Z or at the longest comment a
// zipfile can hold, and does not wait for the end of the input; the line end of the last line is dropped
// before the length is counted.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace harness;

namespace {

// arc/B.zip with one member and the comment "kept"; empty when pkzip could not make it.
QString CommentedZip(const TreeFixture& tree) {
    const QString zip = tree.Path("arc/B.zip");
    const bool made = Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode == 0 &&
                      Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "kept").exitCode == 0;
    return made ? zip : QString();
}

// The comment as Python's zipfile reads it from the end record.
QByteArray StoredComment(const QString& zip) {
    return Python("import sys,zipfile\nsys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).comment)", {zip})
        .out;
}

} // namespace

class TestPkzipComment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void inputLeftOpen_data();
    void inputLeftOpen();
    void limitCountedWithoutTheLastLineEnd_data();
    void limitCountedWithoutTheLastLineEnd();
};

void TestPkzipComment::initTestCase() {
    QVERIFY(!Client("python3").isEmpty());
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
}

void TestPkzipComment::inputLeftOpen_data() {
    QTest::addColumn<QByteArray>("input"); // written, and the input then left open
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("comment"); // the zipfile's comment afterwards
    QTest::newRow("^Z ends the comment at once")
        << QByteArray("first line\r\nsecond\x1a") << 0 << QByteArray("first line\r\nsecond");
    QTest::newRow("^Z right away, the comment removed") << QByteArray("\x1a") << 0 << QByteArray();
    QTest::newRow("65,536 bytes without ^Z") << QByteArray(65536, 'c') << 16 << QByteArray("kept");
    QTest::newRow("a megabyte without ^Z") << QByteArray(1 << 20, 'c') << 16 << QByteArray("kept");
}

void TestPkzipComment::inputLeftOpen() {
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, comment);
    TreeFixture tree;
    const QString zip = CommentedZip(tree);
    QVERIFY(!zip.isEmpty());
    const QByteArray before = ReadFile(zip);

    QProcess process;
    process.setWorkingDirectory(tree.Root());
    process.start(Tool("pkzip"), {zip, "-z"});
    QVERIFY(process.waitForStarted());
    process.write(input);
    const bool ended = process.waitForFinished(10000);
    if (!ended)
        process.kill();
    process.waitForFinished();
    QVERIFY2(ended, "pkzip waited for the end of its input");
    QCOMPARE(process.exitCode(), exitCode);
    if (exitCode != 0)
        QCOMPARE(ReadFile(zip), before);
    QCOMPARE(StoredComment(zip), comment);
}

void TestPkzipComment::limitCountedWithoutTheLastLineEnd_data() {
    QTest::addColumn<QByteArray>("input"); // then the end of input
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("comment"); // the zipfile's comment afterwards
    const QByteArray longest(65535, 'c');
    QTest::newRow("65,535 bytes and CR LF") << longest + "\r\n" << 0 << longest;
    QTest::newRow("65,535 bytes and LF") << longest + "\n" << 0 << longest;
    QTest::newRow("65,535 bytes and CR") << longest + "\r" << 0 << longest;
    QTest::newRow("65,535 bytes, the last a CR, and CR LF") << longest.chopped(1) + "\r\r\n"
                                                            << 0 << longest.chopped(1) + "\r";
    QTest::newRow("65,534 bytes and CR LF") << longest.chopped(1) + "\r\n" << 0 << longest.chopped(1);
    QTest::newRow("65,535 bytes, CR LF and ^Z") << longest + "\r\n\x1a" << 0 << longest;
    QTest::newRow("65,536 bytes and CR LF") << longest + "c\r\n" << 16 << QByteArray("kept");
    QTest::newRow("65,535 bytes and two line ends") << longest + "\r\n\r\n" << 16 << QByteArray("kept");
    QTest::newRow("65,534 bytes, CR LF inside, and CR LF") << longest.chopped(1) + "\r\n\r\n"
                                                           << 16 << QByteArray("kept");
    QTest::newRow("65,535 bytes, LF and CR") << longest + "\n\r" << 16 << QByteArray("kept");
}

void TestPkzipComment::limitCountedWithoutTheLastLineEnd() {
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, comment);
    TreeFixture tree;
    const QString zip = CommentedZip(tree);
    QVERIFY(!zip.isEmpty());
    const QByteArray before = ReadFile(zip);

    const RunResult run = Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), input);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY(run.err.contains("longer than 65,535 bytes"));
        QCOMPARE(ReadFile(zip), before);
    }
    QCOMPARE(StoredComment(zip), comment);
    QVERIFY(UnzipTestPasses(zip));
}

QTEST_GUILESS_MAIN(TestPkzipComment)
#include "tst_pkzipcomment.moc"
