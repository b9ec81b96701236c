// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip -z reading the comment: from an input that never ends it stops at ^Z or at the longest comment a
// zipfile can hold, and does not wait for the end of the input; the line end of the last line is dropped
// before the length is counted. A comment alone leaves everything in front of the end record byte for
// byte, whoever wrote the zipfile, and a run that fails or is killed while it writes leaves the zipfile
// as it was.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace harness;

namespace {

// arc/B.zip with one member and the comment "kept"; empty when pkzip could not make it.
QString CommentedZip(const TreeFixture& tree) {
    // The steps run in order, the second only if the first exits with 0: pkzip makes the member,
    // then -z takes "kept" as its input. Callers check for the empty string before they go on, so
    // a failed setup isn't mistaken for a wrong comment.
    const QString zip = tree.Path("arc/B.zip");
    const bool made = Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode == 0 &&
                      Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "kept").exitCode == 0;
    return made ? zip : QString();
}

// The comment as Python's zipfile reads it from the end record.
QByteArray StoredComment(const QString& zip) {
    // Written through stdout.buffer, so the bytes come back as stored, with no newline added and
    // no CR LF translated; the rows can compare them exactly.
    return Python("import sys,zipfile\nsys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).comment)", {zip})
        .out;
}

// Where the end record begins (the comments here hold no end-record signature).
qsizetype EndRecordAt(const QByteArray& zip) {
    // Searching from the back passes over a matching byte sequence in member data. The result is
    // -1 when there is no signature, and 0 is a valid answer: a zipfile without members starts
    // with its end record.
    return zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
}

// Hidden names are listed too, so a temporary file whose name starts with a dot would still be
// seen.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each _data slot supplies the rows for the test of the same name, and each row builds its own
// TreeFixture, so no zipfile passes from one row to the next.
class TestPkzipComment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void inputLeftOpen_data();
    void inputLeftOpen();
    void limitCountedWithoutTheLastLineEnd_data();
    void limitCountedWithoutTheLastLineEnd();
    void onlyTheEndRecordChanges_data();
    void onlyTheEndRecordChanges();
    void writeStoppedByTheFileSizeLimit_data();
    void writeStoppedByTheFileSizeLimit();
};

void TestPkzipComment::initTestCase() {
    // A failure here makes Qt Test skip the other tests, so a missing program shows once instead
    // of as a failure in each row.
    QVERIFY(!Client("python3").isEmpty());
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
}

void TestPkzipComment::inputLeftOpen_data() {
    QTest::addColumn<QByteArray>("input"); // written, and the input then left open
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("comment"); // the zipfile's comment afterwards
    QTest::newRow("^Z ends the comment at once")
        << QByteArray("first line\r\nsecond\x1a") << 0 << QByteArray("first line\r\nsecond");
    // The old comment "kept" must be gone afterwards: an empty comment is a valid new one, not a
    // request to leave things alone.
    QTest::newRow("^Z right away, the comment removed") << QByteArray("\x1a") << 0 << QByteArray();
    // One byte more than the 16-bit length field can count. The last byte is no line end and
    // anything after it would only add to the length, so pkzip can refuse without reading on.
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

    // Driven by hand because the write channel must stay open: it is never closed here, so only ^Z
    // or the length can make pkzip stop reading.
    QProcess process;
    process.setWorkingDirectory(tree.Root());
    process.start(Tool("pkzip"), {zip, "-z"});
    QVERIFY(process.waitForStarted());
    process.write(input);
    // write() only queues the bytes; this wait also passes them on, which matters for the megabyte
    // row. Ten seconds without an exit counts as waiting for the end of input.
    const bool ended = process.waitForFinished(10000);
    if (!ended)
        process.kill();
    // After a kill this collects the process before the check below can leave the function.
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
    // 65,537 bytes come in; CR LF goes as one line end and 65,535 are left, which just fits.
    QTest::newRow("65,535 bytes and CR LF") << longest + "\r\n" << 0 << longest;
    QTest::newRow("65,535 bytes and LF") << longest + "\n" << 0 << longest;
    QTest::newRow("65,535 bytes and CR") << longest + "\r" << 0 << longest;
    // 65,534 + 3 bytes: only the closing CR LF is dropped, so the CR before it counts as text and
    // makes the 65,535th byte.
    QTest::newRow("65,535 bytes, the last a CR, and CR LF") << longest.chopped(1) + "\r\r\n"
                                                            << 0 << longest.chopped(1) + "\r";
    QTest::newRow("65,534 bytes and CR LF") << longest.chopped(1) + "\r\n" << 0 << longest.chopped(1);
    QTest::newRow("65,535 bytes, CR LF and ^Z") << longest + "\r\n\x1a" << 0 << longest;
    QTest::newRow("65,536 bytes and CR LF") << longest + "c\r\n" << 16 << QByteArray("kept");
    QTest::newRow("65,535 bytes and two line ends") << longest + "\r\n\r\n" << 16 << QByteArray("kept");
    // 65,534 + 4 = 65,538 bytes; dropping the last CR LF leaves 65,536, one too many.
    QTest::newRow("65,534 bytes, CR LF inside, and CR LF") << longest.chopped(1) + "\r\n\r\n"
                                                           << 16 << QByteArray("kept");
    // LF followed by CR is not a single line end: only the CR goes, and 65,535 + 1 is too long.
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

void TestPkzipComment::onlyTheEndRecordChanges_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("comment");
    QTest::newRow("pkzip's, a longer comment") << "pkzip" << QByteArray("a longer comment\r\nof two lines")
                                               << QByteArray("a longer comment\r\nof two lines");
    QTest::newRow("pkzip's, the comment removed") << "pkzip" << QByteArray("\x1a") << QByteArray();
    // The zip64 records stand in front of the end record, so the byte comparison covers them as
    // well.
    QTest::newRow("Info-ZIP's with zip64 end records") << "zip -fz" << QByteArray("new") << QByteArray("new");
    QTest::newRow("Python's without members, kept")
        << "python, no members" << QByteArray("new") << QByteArray("new");
    QTest::newRow("Info-ZIP's behind a program's bytes")
        << "zip, bytes in front" << QByteArray("new") << QByteArray("new");
}

void TestPkzipComment::onlyTheEndRecordChanges() {
    QFETCH(QString, maker);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, comment);
    TreeFixture tree;
    QString zip = tree.Path("arc/B.zip");
    if (maker == "pkzip") {
        zip = CommentedZip(tree);
        QVERIFY(!zip.isEmpty());
    } else if (maker == "python, no members") {
        QCOMPARE(Python("import sys,zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()", {zip}).exitCode, 0);
    } else {
        const QStringList extra = maker == "zip -fz" ? QStringList{"-fz"} : QStringList{};
        QCOMPARE(Run(Client("zip"), QStringList{"-q"} + extra + QStringList{zip, "data/a.txt", "data/README"},
                     tree.Root())
                     .exitCode,
                 0);
        if (maker == "zip, bytes in front") {
            WriteFile(zip, QByteArray(4096, '\x90') + ReadFile(zip));
            // The 4,096 bytes put in front shift everything behind them; -A corrects the stored
            // offsets to match before pkzip sees the zipfile.
            QCOMPARE(Run(Client("zip"), {"-q", "-A", zip}, tree.Root()).exitCode, 0);
        }
    }
    QVERIFY(QFile::setPermissions(zip, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of reusing the flags set above, since Qt also reports the current user's
    // rights.
    const QFile::Permissions mode = QFile::permissions(zip);
    const QByteArray before = ReadFile(zip);
    const qsizetype end = EndRecordAt(before);
    QVERIFY(end >= 0);

    QCOMPARE(Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), input).exitCode, 0);
    const QByteArray after = ReadFile(zip);
    const char length[2] = {static_cast<char>(comment.size() & 0xff), static_cast<char>(comment.size() >> 8)};
    // The comment length is the last field of the 22-byte end record, at offset 20, low byte
    // first. The counts, directory size and offset before it must stay. A comment of 30 bytes
    // gives 1e 00 and then the text.
    QCOMPARE(after, before.left(end + 20) + QByteArray(length, 2) + comment);
    QCOMPARE(StoredComment(zip), comment);
    if (maker != "python, no members") // unzip -t fails on an archive without members
        QVERIFY(UnzipTestPasses(zip));
    QCOMPARE(QFile::permissions(zip), mode);
    QCOMPARE(Entries(tree.Path("arc")), QStringList{"B.zip"});
}

void TestPkzipComment::writeStoppedByTheFileSizeLimit_data() {
    QTest::addColumn<bool>("killed"); // by the limit's signal, which nothing catches; else the write fails
    QTest::newRow("the write fails") << false;
    QTest::newRow("killed while writing") << true;
}

// The copy grows past the file size limit: a zipfile of 1 MiB under a limit of 512 KiB.
void TestPkzipComment::writeStoppedByTheFileSizeLimit() {
    QFETCH(bool, killed);
    TreeFixture tree;
    QByteArray random(1 << 20, Qt::Uninitialized);
    // Random bytes hardly compress, so the zipfile stays above the limit; the fixed seed makes
    // each run alike. fillRange counts 32-bit words, hence the division by 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    WriteFile(tree.Path("data/random.bin"), random);
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/random.bin"}, tree.Root()).exitCode, 0);
    const QByteArray before = ReadFile(zip);
    QVERIFY(before.size() > 1000000);

    QProcess process;
    process.setWorkingDirectory(tree.Root());
    // Runs in the child before pkzip starts, so the test itself keeps its own limits. An ignored
    // signal stays ignored across exec: the write then returns an error, while the default action
    // ends the process.
    process.setChildProcessModifier([killed] {
        const rlimit size{512 << 10, 512 << 10}, core{0, 0};
        setrlimit(RLIMIT_FSIZE, &size);
        // The default action of SIGXFSZ would also dump core; a limit of 0 prevents that file.
        setrlimit(RLIMIT_CORE, &core);
        signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    });
    process.start(Tool("pkzip"), {zip, "-z"});
    QVERIFY(process.waitForStarted());
    process.write("a new comment");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(ReadFile(zip), before);
    if (killed) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Entries(tree.Path("arc")).size(), 2); // its temporary, removed by the next run
        // This run is started without the limits, so it can finish the copy.
        const RunResult next = Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "a new comment");
        QCOMPARE(next.exitCode, 0);
        QVERIFY(next.out.contains("Removed: "));
        QCOMPARE(StoredComment(zip), QByteArray("a new comment"));
        // The offset from the old bytes serves for both, because a new comment doesn't move the
        // end record.
        QCOMPARE(ReadFile(zip).left(EndRecordAt(before)), before.left(EndRecordAt(before)));
    } else {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("left as it was"));
    }
    QCOMPARE(Entries(tree.Path("arc")), QStringList{"B.zip"});
    QVERIFY(UnzipTestPasses(zip));
}

QTEST_GUILESS_MAIN(TestPkzipComment)
#include "tst_pkzipcomment.moc"
