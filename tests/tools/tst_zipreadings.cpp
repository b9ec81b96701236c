// SPDX-License-Identifier: GPL-3.0-or-later
// Zip bombs that a pre-check would pass if it read the zipfile differently from libzip, which then
// extracts it: several end records, an end record whose directory libzip drops, offsets that only add
// up with a base, an entry count below the real one. pkunzip, a self-extractor made by hand (the
// extractor followed by the archive, its offsets counting the extractor) and zip2exe must refuse each.
// Every run has its file size limited to half a megabyte, so a tool that writes a bomb out dies of it.
#include "RawZip.h"
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harness;

namespace {

// sys.argv[2] names a file to put in front ("" for none), sys.argv[3] is the size of the extractor
// zip2exe will put in front. `bomb` is one 4 MiB stream, `tiny` a small stored member; neither has a
// central record yet. out() writes the zipfile.
const char kStart[] =
    "front = open(sys.argv[2], 'rb').read() if sys.argv[2] else b''\n"
    "stub = int(sys.argv[3])\n"
    "z = Zip(front)\n"
    "bomb = z.add(b'bomb', deflate(bytes(4 << 20)), central=False)\n"
    "tiny = z.add(b'tiny', b'tiny', method=0, central=False)\n"
    "def directory(records, count=None, shift=0):\n"
    "    cd = z.directory(records)\n"
    "    at = len(z.body)\n"
    "    z.body += cd + Zip.end(len(records) if count is None else count, len(cd), at + shift)\n"
    "    return cd, at\n"
    "def out(): open(sys.argv[1], 'wb').write(z.body)\n";

// The bomb's directory first, an honest one after it: libzip keeps the first, a reader from the end
// takes the last.
const char kTwoEnds[] = "directory([bomb] * 100)\n"
                        "directory([tiny])\n"
                        "out()\n";

const char kUtf8Dropped[] = "directory([bomb] * 100)\n"
                            "directory([dict(tiny, flags=0x800, name=b'\\xff')])\n"
                            "out()\n";

// The last end record's zip64 locator points at a local header; its zip64 end record stands right
// in front of the locator.
const char kLocatorNowhere[] = "directory([bomb] * 100)\n"
                               "cd = z.directory([tiny]); at = len(z.body); z.body += cd\n"
                               "z.body += struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, 1, 1, "
                               "len(cd), at)\n"
                               "z.body += struct.pack('<IIQI', 0x07064b50, 0, len(front), 1)\n"
                               "z.body += Zip.end(0xffff, 0xffffffff, 0xffffffff)\n"
                               "out()\n";

// An honest archive after bytes its offsets do not count; where its directory offset points when
// counted from the file's first byte, the bomb's directory of the same size waits.
const char kNeedsBase[] =
    "honest = Zip()\n"
    "for i in range(100): honest.add(b'g%02d' % i, bytes(100), method=0)\n"
    "own = len(honest.body)\n"
    "assert len(front) + own >= len(z.body)\n"
    "z.body += bytes(len(front) + own - len(z.body))\n"
    "z.body += z.directory([dict(bomb, name=b'bmb')] * 100)\n"
    "cd = honest.directory([dict(e, off=e['off'] + len(front)) for e in honest.records])\n"
    "z.body += honest.body + cd + Zip.end(100, len(cd), len(front) + own)\n"
    "out()\n";

const char kCountZero[] = "directory([bomb] * 65536, count=0)\n"
                          "out()\n";

const char kCountOne[] = "directory([bomb] * 65537, count=1)\n"
                         "out()\n";

// Harmless on its own (the bomb's directory offset points past the end), a bomb once the
// extractor stands in front of it and only the last directory's offsets are moved.
const char kBehindStub[] = "bombs = [dict(bomb, off=bomb['off'] + stub)] * 100\n"
                           "directory(bombs, shift=stub)\n"
                           "directory([tiny])\n"
                           "out()\n";

// Runs `program` with its arguments, no file of it larger than 512 KiB (dash counts 512-byte blocks).
RunResult RunLimited(const QString& program, const QStringList& args, const QString& workDir) {
    return Run("/bin/sh", QStringList{"-c", "ulimit -f 1024; exec \"$0\" \"$@\"", program} + args, workDir);
}

} // namespace

class TestZipReadings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bombsRefused_data();
    void bombsRefused();
    void ordinaryArchivesPass_data();
    void ordinaryArchivesPass();
};

void TestZipReadings::initTestCase() {
    QVERIFY(!Client("python3").isEmpty());
    QVERIFY(!Client("zip").isEmpty());
    for (const char* tool : {"pkunzip", "zip2exe", "sfxstub"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestZipReadings::bombsRefused_data() {
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("script");
    const QList<QPair<const char*, const char*>> bombs{
        {"several end records", kTwoEnds},
        {"last directory has a UTF-8 flagged name that is not UTF-8", kUtf8Dropped},
        {"last zip64 locator points nowhere", kLocatorNowhere},
        {"offsets that only add up with a base", kNeedsBase},
        {"count 0 for 65,536 entries", kCountZero},
        {"count 1 for 65,537 entries", kCountOne},
    };
    for (const QString& runner : {QString("pkunzip"), QString("program"), QString("zip2exe")}) {
        for (const auto& [name, script] : bombs)
            QTest::addRow("%s: %s", qPrintable(runner), name) << runner << QString(script);
    }
    QTest::newRow("zip2exe: a bomb once behind the extractor") << "zip2exe" << QString(kBehindStub);
}

void TestZipReadings::bombsRefused() {
    QFETCH(QString, runner);
    QFETCH(QString, script);
    TreeFixture tree;
    const QString stub = Tool("sfxstub");
    const QString zip = tree.Path(runner == "program" ? "arc/bomb.exe" : "arc/bomb.zip");
    QVERIFY(QDir().mkpath(tree.Path("arc")));
    QCOMPARE(RawZip(kStart + script, zip,
                    {runner == "program" ? stub : QString(), QString::number(QFileInfo(stub).size())})
                 .exitCode,
             0);
    QVERIFY(QFileInfo(zip).size() < 4 * 1024 * 1024 + QFileInfo(stub).size());

    RunResult run;
    if (runner == "pkunzip") {
        run = RunLimited(Tool("pkunzip"), {zip, "-d", "-o", tree.Path("out") + "/"}, tree.Root());
    } else if (runner == "program") {
        QVERIFY(QFile::setPermissions(zip, QFile::permissions(zip) | QFileDevice::ExeOwner));
        run = RunLimited(zip, {"-d", tree.Path("out"), "-o"}, tree.Root());
    } else {
        run = Run(Tool("zip2exe"), {zip, tree.Path("arc")}, tree.Root());
        QCOMPARE(FilesBelow(tree.Path("arc")), QStringList{"bomb.zip"}); // no program, no temporary
        QVERIFY(run.err.contains("bomb.zip"));
    }
    QVERIFY2(run.finished, run.err.constData()); // not killed for writing too much
    QCOMPARE(run.exitCode, runner == "zip2exe" ? 7 : 3);
    QVERIFY2(run.err.contains("refused, members overlap each other, a zip bomb"), run.err.constData());
    QCOMPARE(FilesBelow(tree.Path("out")), QStringList());
}

// Archives that carry more than one end-record signature, or zip64 end records, for honest reasons.
void TestZipReadings::ordinaryArchivesPass_data() {
    QTest::addColumn<QString>("command"); // writes arc/o.zip from the fixture's data
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a stored zipfile as the last member")
        << "zip -q -0 arc/inner.zip data/a.txt && zip -q -0 -j arc/o.zip data/README arc/inner.zip"
        << QStringList{"README", "inner.zip"} << 0;
    QTest::newRow("an end record's signature in the comment")
        << "zip -q arc/o.zip data/a.txt && printf 'PK\\005\\006 and more' | zip -q -z arc/o.zip"
        << QStringList{"data", "data/a.txt"} << 0;
    // libzip reports the field's name in place of the stored one
    QTest::newRow("a Unicode path extra field")
        << "python3 - <<'EOF'\n"
           "import struct, zlib\n"
           "raw, utf, data = 'Äpfel.txt'.encode('cp437'), 'Äpfel.txt'.encode(), b'unicode path'\n"
           "up = struct.pack('<BI', 1, zlib.crc32(raw)) + utf\n"
           "extra = struct.pack('<HH', 0x7075, len(up)) + up\n"
           "crc = zlib.crc32(data)\n"
           "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, crc, len(data), len(data), "
           "len(raw), len(extra)) + raw + extra + data\n"
           "cd = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0x21, crc, len(data), "
           "len(data), "
           "len(raw), len(extra), 0, 0, 0, 0, 0) + raw + extra\n"
           "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd), len(local), 0)\n"
           "open('arc/o.zip', 'wb').write(local + cd + end)\n"
           "EOF\n"
        << QStringList{"Äpfel.txt"} << 0;
    // libzip reports the method named in the AES field; without the code word the member is skipped
    QTest::newRow("an AES-encrypted member")
        << "python3 - <<'EOF'\n"
           "import struct\n"
           "name, data = b'secret.txt', bytes(40)\n"
           "aes = struct.pack('<HHH2sBH', 0x9901, 7, 2, b'AE', 3, 8)\n"
           "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 51, 1, 99, 0, 0x21, 0, len(data), 100, "
           "len(name), "
           "len(aes)) + name + aes + data\n"
           "cd = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 51, 51, 1, 99, 0, 0x21, 0, len(data), 100, "
           "len(name), len(aes), 0, 0, 0, 0, 0) + name + aes\n"
           "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd), len(local), 0)\n"
           "open('arc/o.zip', 'wb').write(local + cd + end)\n"
           "EOF\n"
        << QStringList{} << 1;
    QTest::newRow("zip64 end records (Info-ZIP -fz)")
        << "zip -q -fz arc/o.zip data/a.txt data/sub/b.txt"
        << QStringList{"data", "data/a.txt", "data/sub", "data/sub/b.txt"} << 0;
}

void TestZipReadings::ordinaryArchivesPass() {
    QFETCH(QString, command);
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    TreeFixture tree;
    QVERIFY(QDir().mkpath(tree.Path("arc")));
    QCOMPARE(Run("/bin/sh", {"-c", command}, tree.Root()).exitCode, 0);
    if (exitCode == 0)
        QVERIFY(UnzipTestPasses(tree.Path("arc/o.zip")));
    const RunResult unzipped = Run(Tool("pkunzip"), {tree.Path("arc/o.zip"), "-d", tree.Path("out") + "/"});
    QVERIFY2(unzipped.exitCode == exitCode, unzipped.err.constData());
    QCOMPARE(FilesBelow(tree.Path("out")), files);

    const RunResult made = Run(Tool("zip2exe"), {tree.Path("arc/o.zip"), tree.Path("arc")}, tree.Root());
    QVERIFY2(made.exitCode == 0, made.err.constData());
    const RunResult extracted = Run(tree.Path("arc/o.exe"), {"-d", tree.Path("sfx")}, tree.Root());
    QVERIFY2(extracted.exitCode == exitCode, extracted.err.constData());
    QCOMPARE(FilesBelow(tree.Path("sfx")), files);
}

QTEST_GUILESS_MAIN(TestZipReadings)
#include "tst_zipreadings.moc"
