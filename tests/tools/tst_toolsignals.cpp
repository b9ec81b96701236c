// SPDX-License-Identifier: GPL-3.0-or-later
// A tool stopped by a signal (the window's Stop sends SIGTERM) removes its temporary files and ends with
// the code of an interrupted run; an existing zipfile stays as it was. After SIGKILL, which nothing can
// catch, the next pkzip run on the same zipfile removes what was left, and nothing else: a user's file
// whose name merely has the shape of a temporary stays, whatever the run.
#include "RawZip.h"
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>

using namespace harness;

namespace {

constexpr int kInterrupted = 255;

// Starts `program`, waits until its output shows `cue` (it is then writing its temporary file) and sends
// `signal`. False when the cue never came or the program did not end (a stopped one is left as it is).
bool StopWhenWriting(QProcess& process, const QString& program, const QStringList& args, const QString& dir,
                     const QByteArray& cue, int signal) {
    process.setWorkingDirectory(dir);
    process.start(program, args);
    if (!process.waitForStarted())
        return false;
    QByteArray seen;
    while (!seen.contains(cue) && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardOutput();
    }
    if (!seen.contains(cue))
        return false;
    ::kill(static_cast<pid_t>(process.processId()), signal);
    return signal == SIGSTOP || process.waitForFinished(10000);
}

// A large file that takes a while to deflate: random, so incompressible.
void WriteRandom(const QString& path, qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    WriteFile(path, data);
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

} // namespace

class TestToolSignals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pkzipStopped_data();
    void pkzipStopped();
    void pkzipKilledLeavesNothingForLong();
    void userFilesBesideTheZipfileStay_data();
    void userFilesBesideTheZipfileStay();
    void extractionStopped_data();
    void extractionStopped();
};

void TestToolSignals::initTestCase() {
    QVERIFY(!Client("unzip").isEmpty());
    for (const char* tool : {"pkzip", "pkunzip", "zip2exe", "sfxstub"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestToolSignals::pkzipStopped_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestToolSignals::pkzipStopped() {
    QFETCH(int, signal);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode, 0);
    const QByteArray before = ReadFile(zip);
    WriteRandom(tree.Path("big/big.bin"), 128 << 20);
    QProcess process;
    QVERIFY(StopWhenWriting(process, Tool("pkzip"), {zip, "big/big.bin"}, tree.Root(), "Writing zipfile",
                            signal));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), kInterrupted);
    QCOMPARE(Entries(tree.Path("arc")), QStringList{"B.zip"});
    QCOMPARE(ReadFile(zip), before);
}

void TestToolSignals::pkzipKilledLeavesNothingForLong() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode, 0);
    WriteRandom(tree.Path("big/big.bin"), 128 << 20);
    QProcess first;
    QVERIFY(
        StopWhenWriting(first, Tool("pkzip"), {zip, "big/big.bin"}, tree.Root(), "Writing zipfile", SIGSTOP));
    // the temporary of a run still holding it stays
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/README"}, tree.Root()).exitCode, 0);
    QCOMPARE(Entries(tree.Path("arc")).size(), 2);
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished());
    QCOMPARE(Entries(tree.Path("arc")).size(), 2);
    // its owner gone, the next run removes it
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/B.TXT"}, tree.Root()).exitCode, 0);
    QCOMPARE(Entries(tree.Path("arc")), QStringList{"B.zip"});
    QCOMPARE(ZipNames(zip), (QStringList{"B.TXT", "README", "a.txt"}));
    QVERIFY(UnzipTestPasses(zip));
}

void TestToolSignals::userFilesBesideTheZipfileStay_data() {
    QTest::addColumn<QString>("run");
    for (const char* run : {"add", "comment only", "move", "killed run, then a new one"})
        QTest::newRow(run) << run;
}

// Files named after the zipfile plus "." and six letters or digits, as libzip's temporaries are: a
// user's checksums and copies, two of them copies of the zipfile itself.
void TestToolSignals::userFilesBesideTheZipfileStay() {
    QFETCH(QString, run);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt"}, tree.Root()).exitCode, 0);
    const QByteArray zipBytes = ReadFile(zip);
    const QList<std::pair<QString, QByteArray>> userFiles{{"B.zip.sha256", "0123abcd  B.zip\n"},
                                                          {"B.zip.md5sum", "4567ef01  B.zip\n"},
                                                          {"B.zip.backup", "an older copy\n"},
                                                          {"B.zip.before", zipBytes},
                                                          {"B.zip.Ab12Z9", zipBytes},
                                                          {"B.zip.000000", QByteArray()}};
    QStringList expected{"B.zip"};
    for (const auto& [name, content] : userFiles) {
        WriteFile(tree.Path("arc/" + name), content);
        expected << name;
    }
    expected.sort();

    if (run == "add") {
        QCOMPARE(Run(Tool("pkzip"), {zip, "data/README"}, tree.Root()).exitCode, 0);
    } else if (run == "comment only") {
        QCOMPARE(Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "a new comment").exitCode, 0);
        QCOMPARE(ZipComment(zip), QString("a new comment"));
    } else if (run == "move") {
        WriteFile(tree.Path("moved.txt"), "to be moved\n");
        QCOMPARE(Run(Tool("pkzip"), {"-m", zip, "moved.txt"}, tree.Root()).exitCode, 0);
        QVERIFY(!QFileInfo::exists(tree.Path("moved.txt")));
    } else {
        WriteRandom(tree.Path("big/big.bin"), 64 << 20);
        QProcess killed;
        QVERIFY(StopWhenWriting(killed, Tool("pkzip"), {zip, "big/big.bin"}, tree.Root(), "Writing zipfile",
                                SIGKILL));
        QCOMPARE(Entries(tree.Path("arc")).size(), expected.size() + 1); // its temporary
        QCOMPARE(Run(Tool("pkzip"), {zip, "data/README"}, tree.Root()).exitCode, 0);
    }
    QCOMPARE(Entries(tree.Path("arc")), expected);
    for (const auto& [name, content] : userFiles)
        QCOMPARE(ReadFile(tree.Path("arc/" + name)), content);
    QVERIFY(UnzipTestPasses(zip));
}

void TestToolSignals::extractionStopped_data() {
    QTest::addColumn<QString>("runner");
    QTest::newRow("pkunzip") << "pkunzip";
    QTest::newRow("self-extractor") << "self-extractor";
}

void TestToolSignals::extractionStopped() {
    QFETCH(QString, runner);
    TreeFixture tree;
    const QString zip = tree.Path("arc/L.zip");
    // 256 MiB that take a while to write out
    QCOMPARE(RawZip("z=Zip()\n"
                    "z.add(b'large.bin', deflate(b'\\0'*(256<<20), 1), plain=b'', size=256<<20,"
                    " crc=zlib.crc32(b'\\0'*(256<<20)))\n"
                    "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    QString program = Tool("pkunzip");
    QStringList args{zip, tree.Path("out")};
    if (runner == "self-extractor") {
        QCOMPARE(Run(Tool("zip2exe"), {zip, tree.Path("arc")}, tree.Root()).exitCode, 0);
        program = tree.Path("arc/L.exe");
        args = QStringList{"-d", tree.Path("out")};
    }
    QProcess process;
    QVERIFY(StopWhenWriting(process, program, args, tree.Root(), "Inflating", SIGTERM));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), kInterrupted);
    QCOMPARE(Entries(tree.Path("out")), QStringList());
}

QTEST_GUILESS_MAIN(TestToolSignals)
#include "tst_toolsignals.moc"
