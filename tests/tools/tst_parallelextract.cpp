// SPDX-License-Identifier: GPL-3.0-or-later
// Extraction with writer threads: a member that fails leaves nothing of itself and every other member
// whole, and the console shows the members in their order, whether they went to a writer thread
// (small, stored or deflated) or were written in order (large); a name met twice is asked about in its
// place among the members. Whatever the archive, the writer threads give exactly what one processor
// gives: the same files, the same lines, the same exit code.
#include "RawZip.h"
#include "ToolHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace harness;

namespace {

// 120 members in five directories; number 57 alone in bad/ with a CRC that does not match, 90 stored,
// 100 too large for a writer thread.
const char kArchive[] = "import random\n"
                        "r = random.Random(5)\n"
                        "z = Zip()\n"
                        "for i in range(120):\n"
                        "    data = bytes(r.choice(b'abcdefgh \\n') for _ in range(r.randint(0, 3000)))\n"
                        "    name = b'd%d/f%03d.txt' % (i // 25, i)\n"
                        "    if i == 57:\n"
                        "        z.add(b'bad/only.txt', deflate(data), crc=zlib.crc32(data) ^ 1)\n"
                        "    elif i == 90:\n"
                        "        z.add(name, data, method=0)\n"
                        "    elif i == 100:\n"
                        "        z.add(name, deflate(r.randbytes(5 << 20) + data))\n"
                        "    else:\n"
                        "        z.add(name, deflate(data))\n"
                        "z.save(sys.argv[1])\n";

// Every member but the bad one extracted byte for byte, nothing of the bad one, no temporary file.
const char kCheck[] = "import os, sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "out = sys.argv[2]\n"
                      "for i in z.infolist():\n"
                      "    path = os.path.join(out, i.filename)\n"
                      "    if i.filename.startswith('bad/'):\n"
                      "        assert not os.path.exists(os.path.dirname(path)), 'bad/ left'\n"
                      "        continue\n"
                      "    assert open(path, 'rb').read() == z.read(i), i.filename\n"
                      "for root, dirs, files in os.walk(out):\n"
                      "    for name in files:\n"
                      "        assert not name.startswith('.'), name\n"
                      "print('ok')\n";

// Every entry below `dir`, a file with its bytes, as one list to compare.
QList<QByteArray> TreeWithContents(const QString& dir) {
    QList<QByteArray> entries;
    for (const QString& path : FilesBelow(dir)) {
        entries << path.toUtf8();
        if (QFileInfo(dir + "/" + path).isFile())
            entries << ReadFile(dir + "/" + path);
    }
    return entries;
}

// Runs `program` on the processors `processors` (taskset's list; "" for all the process may use).
RunResult RunOn(const QString& processors, const QString& program, const QStringList& args,
                const QString& workDir, const QByteArray& input = {}, const QProcessEnvironment& extra = {}) {
    if (processors.isEmpty())
        return Run(program, args, workDir, input, extra);
    return Run(Client("taskset"), QStringList{"-c", processors, program} + args, workDir, input, extra);
}

} // namespace

class TestParallelExtract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failedMemberAloneIsMissing_data();
    void failedMemberAloneIsMissing();
    void largeMemberFails_data();
    void largeMemberFails();
    void sameNameTwiceIsAskedAbout_data();
    void sameNameTwiceIsAskedAbout();
    void sameAsOneProcessor_data();
    void sameAsOneProcessor();
    void attributesThatCannotBeSetWarn_data();
    void attributesThatCannotBeSetWarn();
};

void TestParallelExtract::initTestCase() {
    for (const char* client : {"python3", "taskset"})
        QVERIFY2(!Client(client).isEmpty(), client);
    for (const char* tool : {"pkunzip", "zip2exe", "sfxstub"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestParallelExtract::failedMemberAloneIsMissing_data() {
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("processors"); // for taskset, "" for all
    QTest::newRow("pkunzip, all processors") << "pkunzip"
                                             << "";
    QTest::newRow("pkunzip, three processors") << "pkunzip"
                                               << "0-2";
    QTest::newRow("pkunzip, one processor") << "pkunzip"
                                            << "0";
    QTest::newRow("self-extractor") << "self-extractor"
                                    << "";
}

void TestParallelExtract::failedMemberAloneIsMissing() {
    QFETCH(QString, runner);
    QFETCH(QString, processors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zip = dir.filePath("P.zip");
    QCOMPARE(RawZip(kArchive, zip).exitCode, 0);

    QString program = Tool("pkunzip");
    QStringList args{"-d", zip, dir.filePath("out/")};
    if (runner == "self-extractor") {
        QCOMPARE(Run(Tool("zip2exe"), {zip, dir.path()}, dir.path()).exitCode, 0);
        program = dir.filePath("P.exe");
        args = QStringList{"-d", dir.filePath("out")};
    }
    const RunResult run = RunOn(processors, program, args, dir.path());
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode != 0, run.out.constData());
    if (runner == "pkunzip")
        QCOMPARE(run.exitCode, 2); // a damaged member
    QVERIFY2(run.err.contains("CRC error: bad/only.txt"), run.err.constData());

    const RunResult check = Python(kCheck, {zip, dir.filePath("out")});
    QVERIFY2(check.out == "ok\n", check.err.constData());

    // one line a member, in the zipfile's order
    QStringList shown;
    for (const QByteArray& line : run.out.split('\n')) {
        for (const char* verb : {"Inflating: ", "Extracting: "}) {
            if (line.startsWith(verb))
                shown << QString::fromUtf8(line.mid(static_cast<int>(qstrlen(verb))));
        }
    }
    QStringList members;
    for (int i = 0; i < 120; ++i)
        members << (i == 57 ? QString("bad/only.txt")
                            : QString("d%1/f%2.txt").arg(i / 25).arg(i, 3, 10, QChar('0')));
    QCOMPARE(shown, members);
}

void TestParallelExtract::largeMemberFails_data() {
    QTest::addColumn<QString>("processors"); // for taskset, "" for all
    QTest::addColumn<QByteArray>("stored");  // Python: the member's stored data, from `data` and `comp`
    QTest::addColumn<QByteArray>("size");    // Python: its declared size
    QTest::addColumn<QByteArray>("crc");     // Python: its CRC, from `crc`
    QTest::addColumn<QByteArray>("problem");
    const QByteArray zeros = "deflate(b'\\0' * (12 << 20))";
    QTest::newRow("past its declared size, written behind the inflating")
        << "" << zeros << QByteArray("5 << 20") << QByteArray("0")
        << QByteArray("more data than its declared size, a zip bomb");
    QTest::newRow("past its declared size, one processor")
        << "0" << zeros << QByteArray("5 << 20") << QByteArray("0")
        << QByteArray("more data than its declared size, a zip bomb");
    QTest::newRow("wrong CRC") << "" << QByteArray("comp") << QByteArray("len(data)") << QByteArray("crc ^ 1")
                               << QByteArray("CRC error");
    QTest::newRow("stream stops half way")
        << "" << QByteArray("comp[:len(comp) // 2]") << QByteArray("len(data)") << QByteArray("crc")
        << QByteArray("damaged data");
    QTest::newRow("not deflate data")
        << "" << QByteArray("random.Random(1).randbytes(len(comp))") << QByteArray("len(data)")
        << QByteArray("crc") << QByteArray("damaged data");
}

// A member too large for the writer threads whose data is bad: the write stops, the member is reported,
// nothing of it stays, and the members around it are extracted.
void TestParallelExtract::largeMemberFails() {
    QFETCH(QString, processors);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, size);
    QFETCH(QByteArray, crc);
    QFETCH(QByteArray, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zip = dir.filePath("L.zip");
    QCOMPARE(RawZip("import random\n"
                    "r = random.Random(2)\n"
                    "data = bytes(r.choices(b'abcdefgh \\n', k=6 << 20))\n"
                    "comp = deflate(data)\n"
                    "crc = zlib.crc32(data)\n"
                    "z = Zip()\n"
                    "z.add(b'a.txt', deflate(b'first\\n'))\n"
                    "z.add(b'big/large.bin', " +
                        stored + ", plain=b'', size=" + size + ", crc=" + crc +
                        ")\n"
                        "z.add(b'after.txt', deflate(b'after\\n'))\n"
                        "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    const RunResult run = RunOn(processors, Tool("pkunzip"), {"-d", zip, dir.filePath("out/")}, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(problem + ": big/large.bin"), run.err.constData());
    QCOMPARE(ReadFile(dir.filePath("out/a.txt")), QByteArray("first\n"));
    QCOMPARE(ReadFile(dir.filePath("out/after.txt")), QByteArray("after\n"));
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"a.txt", "after.txt"}));
}

void TestParallelExtract::sameNameTwiceIsAskedAbout_data() {
    QTest::addColumn<QString>("processors");
    QTest::addColumn<bool>("large");         // the second copy too large for a writer thread
    QTest::addColumn<QByteArray>("answers"); // to "already exists"
    QTest::addColumn<bool>("replaced");
    QTest::newRow("written by a thread, replaced") << "" << false << QByteArray("y\n") << true;
    QTest::newRow("written by a thread, kept") << "" << false << QByteArray("n\n") << false;
    QTest::newRow("written by a thread, end of input") << "" << false << QByteArray() << false;
    QTest::newRow("one processor, replaced") << "0" << false << QByteArray("y\n") << true;
    QTest::newRow("one processor, kept") << "0" << false << QByteArray("n\n") << false;
    QTest::newRow("large, kept") << "" << true << QByteArray("n\n") << false;
}

// A zipfile that holds one name twice in a row, extracted into a directory the run makes: the second
// copy asks before it replaces the first, in its place among the members, however it is written.
void TestParallelExtract::sameNameTwiceIsAskedAbout() {
    QFETCH(QString, processors);
    QFETCH(bool, large);
    QFETCH(QByteArray, answers);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zip = dir.filePath("T.zip");
    QCOMPARE(RawZip(QByteArray("large = ") + (large ? "True" : "False") +
                        "\n"
                        "second = b'second\\n' + (b'x' * (5 << 20) if large else b'')\n"
                        "z = Zip()\n"
                        "for i in range(30):\n"
                        "    z.add(b'd/f%02d.txt' % i, deflate(b'%d\\n' % i))\n"
                        "    if i == 10:\n"
                        "        z.add(b'd/twice.txt', deflate(b'first\\n'))\n"
                        "        z.add(b'd/twice.txt', deflate(second))\n"
                        "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    const RunResult run =
        RunOn(processors, Tool("pkunzip"), {"-d", zip, dir.filePath("out/")}, dir.path(), answers);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, replaced ? 0 : 1);
    QCOMPARE(int(run.out.count("already exists. Overwrite (y/n/a/r)?")), 1);
    // the second copy, right behind the first, is the one asked about: after the first copy's line,
    // before the members after it
    const qsizetype asked = run.out.indexOf("d/twice.txt already exists");
    QVERIFY(run.out.indexOf("d/f10.txt") < run.out.indexOf("d/twice.txt"));
    QVERIFY(run.out.indexOf("d/twice.txt") < asked);
    QVERIFY(run.out.indexOf("d/f11.txt") > asked);
    const QByteArray twice = ReadFile(dir.filePath("out/d/twice.txt"));
    QCOMPARE(twice.left(7), replaced ? QByteArray("second\n") : QByteArray("first\n"));
    QCOMPARE(twice.size(), replaced && large ? 7 + (5 << 20) : 6 + int(replaced));
    QCOMPARE(
        QDir(dir.filePath("out/d")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        31);
}

void TestParallelExtract::sameAsOneProcessor_data() {
    QTest::addColumn<QByteArray>("members"); // Python: adds to `z`, with `bad` a CRC that fails
    QTest::addColumn<QStringList>("args");   // before the zipfile
    QTest::addColumn<QByteArray>("answers"); // to "already exists"
    const QStringList restore{"-d"};
    QTest::newRow("a file, then members below its name") << QByteArray(R"PY(
for i in range(100):
    z.add(b'p%02d' % i, deflate(b'file %d\n' % i))
    z.add(b'p%02d/x.txt' % i, deflate(b'below %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("members below a name, then a file of it") << QByteArray(R"PY(
for i in range(100):
    z.add(b'q%02d/x.txt' % i, deflate(b'below %d\n' % i))
    z.add(b'q%02d' % i, deflate(b'file %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("a file, then a directory entry of its name") << QByteArray(R"PY(
for i in range(100):
    z.add(b'e%02d' % i, deflate(b'file %d\n' % i))
    z.add(b'e%02d/' % i, b'', method=0, mode=0o40755)
    z.add(b'e%02d/in.txt' % i, deflate(b'in %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("deep trees crossing files") << QByteArray(R"PY(
for i in range(40):
    t = b't%02d' % i
    z.add(t + b'/1/2/3/4/5/f.txt', deflate(b'deep %d\n' % i))
    z.add(t + b'/1/2/3', deflate(b'a file on the way %d\n' % i))
    z.add(t + b'/1/2/3/4/g.txt', deflate(b'deep again %d\n' % i))
    z.add(b'u%02d' % i, deflate(b'file %d\n' % i))
    z.add(b'u%02d/1/2/3/4/5/f.txt' % i, deflate(b'below the file %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("names that differ in case only") << QByteArray(R"PY(
for i in range(60):
    z.add(b'C%02d' % i, deflate(b'upper %d\n' % i))
    z.add(b'c%02d/x.txt' % i, deflate(b'lower %d\n' % i))
    z.add(b'C%02d/y.txt' % i, deflate(b'upper below %d\n' % i))
    z.add(b'c%02d' % i, deflate(b'lower file %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("repeated names, answered") << QByteArray(R"PY(
for i in range(20):
    for copy in range(3):
        z.add(b'r/%02d.txt' % i, deflate(b'copy %d of %d\n' % (copy, i)))
        z.add(b'r/other%02d-%d.txt' % (i, copy), deflate(b'between\n'))
)PY") << restore << QByteArray("y\nn\n").repeated(20);
    QTest::newRow("damaged members whose directories others name") << QByteArray(R"PY(
for i in range(50):
    z.add(b'b%02d/deep/x.txt' % i, deflate(b'damaged %d\n' % i), crc=bad)
    z.add(b'b%02d/deep' % i, deflate(b'a file where the directory was %d\n' % i))
    z.add(b'c%02d/x.txt' % i, deflate(b'damaged %d\n' % i), crc=bad)
    z.add(b'c%02d/' % i, b'', method=0, mode=0o40755)
    z.add(b'd%02d/x.txt' % i, deflate(b'damaged %d\n' % i), crc=bad)
    z.add(b'd%02d' % i, deflate(b'a file where the directory was %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("damaged members inside each other's directories") << QByteArray(R"PY(
for i in range(50):
    z.add(b'n%02d/a/x.txt' % i, deflate(b'damaged %d\n' % i), crc=bad)
    z.add(b'n%02d/a/b/y.txt' % i, deflate(b'damaged too %d\n' % i), crc=bad)
    z.add(b'n%02d/a' % i, deflate(b'a file where the directories were %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("a name met again after it landed, its copy damaged") << QByteArray(R"PY(
for i in range(50):
    z.add(b'k%02d/x.txt' % i, deflate(b'first %d\n' % i))
    z.add(b'../unsafe%02d' % i, deflate(b'skipped\n'))
    z.add(b'k%02d/x.txt' % i, deflate(b'damaged copy %d\n' % i), crc=bad)
)PY") << restore << QByteArray("n\ny\n").repeated(25);
    QByteArray renames;
    for (int i = 0; i < 30; ++i)
        renames += QString("r\ndir%1/taken\nn\n").arg(i, 2, 10, QChar('0')).toUtf8();
    QTest::newRow("renamed to a name that is taken") << QByteArray(R"PY(
for i in range(30):
    z.add(b'top%02d' % i, deflate(b'first %d\n' % i))
    z.add(b'dir%02d/taken' % i, deflate(b'taken %d\n' % i))
    z.add(b'top%02d' % i, deflate(b'second %d\n' % i))
)PY") << restore << renames;
    QTest::newRow("mixed at random") << QByteArray(R"PY(
import random
r = random.Random(81)
for i in range(400):
    name = b'/'.join(r.choice([b'a', b'b', b'A', b'c']) for _ in range(r.randint(1, 4)))
    kind = r.random()
    if kind < 0.15:
        z.add(name + b'/', b'', method=0, mode=0o40755)
    elif kind < 0.25:
        z.add(name, deflate(b'damaged %d\n' % i), crc=bad)
    else:
        z.add(name, deflate(b'member %d\n' % i))
)PY") << restore << QByteArray("y\nn\nn\n").repeated(100);
    QTest::newRow("large members written in order among them") << QByteArray(R"PY(
big = bytes(range(256)) * (20 << 12)
for i in range(3):
    z.add(b'g%d' % i, deflate(b'small %d\n' % i))
    z.add(b'g%d/large.bin' % i, deflate(big))
    z.add(b'h%d' % i, deflate(big))
    z.add(b'h%d/small.txt' % i, deflate(b'small %d\n' % i))
)PY") << restore << QByteArray();
    QTest::newRow("flat: names meet once their directories go") << QByteArray(R"PY(
for i in range(30):
    for d in (b'a', b'b', b'c'):
        z.add(d + b'/%02d.txt' % i, deflate(d + b' %d\n' % i))
)PY") << QStringList() << QByteArray("y\nn\n").repeated(30);
}

// Each archive extracted on every processor the process may use and again on one: the two runs give
// the same files with the same bytes, the same lines in the same order, and the same exit code.
void TestParallelExtract::sameAsOneProcessor() {
    QFETCH(QByteArray, members);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, answers);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zip = dir.filePath("S.zip");
    QCOMPARE(RawZip("bad = 0x12345678\nz = Zip()\n" + members + "z.save(sys.argv[1])\n", zip).exitCode, 0);
    QVERIFY(QDir(dir.path()).mkpath("all") && QDir(dir.path()).mkpath("one"));
    const RunResult all =
        RunOn("", Tool("pkunzip"), args + QStringList{zip, "out/"}, dir.filePath("all"), answers);
    const RunResult one =
        RunOn("0", Tool("pkunzip"), args + QStringList{zip, "out/"}, dir.filePath("one"), answers);
    QVERIFY(all.finished && one.finished);
    QCOMPARE(all.out, one.out);
    QCOMPARE(all.err, one.err);
    QCOMPARE(all.exitCode, one.exitCode);
    QCOMPARE(TreeWithContents(dir.filePath("all/out")), TreeWithContents(dir.filePath("one/out")));
}

void TestParallelExtract::attributesThatCannotBeSetWarn_data() {
    QTest::addColumn<QString>("refuse"); // what the preloaded library makes fail
    QTest::addColumn<QString>("processors");
    QTest::addColumn<QByteArray>("problem");
    const QByteArray mode = "can't set the file's mode (Operation not permitted)";
    const QByteArray time = "can't set the file's date and time (Operation not permitted)";
    QTest::newRow("mode, writer threads") << "mode"
                                          << "" << mode;
    QTest::newRow("mode, one processor") << "mode"
                                         << "0" << mode;
    QTest::newRow("time, writer threads") << "time"
                                          << "" << time;
    QTest::newRow("time, one processor") << "time"
                                         << "0" << time;
}

// On a file system that keeps no modes, or no times, every file is still written whole and kept; each
// is reported and the run ends with a warning, whether a writer thread wrote it or the extractor did.
void TestParallelExtract::attributesThatCannotBeSetWarn() {
    QFETCH(QString, refuse);
    QFETCH(QString, processors);
    QFETCH(QByteArray, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zip = dir.filePath("A.zip");
    QCOMPARE(RawZip("z = Zip()\n"
                    "z.add(b'a.txt', deflate(b'first\\n'))\n"
                    "z.add(b'big/large.bin', deflate(b'x' * (5 << 20) + b'end'))\n" // written in order
                    "z.add(b'after.txt', deflate(b'after\\n'))\n"
                    "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    QProcessEnvironment refusing;
    refusing.insert("LD_PRELOAD", REFUSE_ATTRIBUTES);
    refusing.insert("MORDANE_REFUSE", refuse);
    // a checked build's runtime comes after the preloaded library
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    refusing.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
    const RunResult run =
        RunOn(processors, Tool("pkunzip"), {"-d", zip, dir.filePath("out/")}, dir.path(), {}, refusing);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    for (const char* name : {"a.txt", "big/large.bin", "after.txt"})
        QVERIFY2(run.err.contains(problem + ": " + name), run.err.constData());
    QCOMPARE(ReadFile(dir.filePath("out/a.txt")), QByteArray("first\n"));
    QCOMPARE(ReadFile(dir.filePath("out/after.txt")), QByteArray("after\n"));
    QCOMPARE(ReadFile(dir.filePath("out/big/large.bin")), QByteArray(5 << 20, 'x') + "end");
}

QTEST_GUILESS_MAIN(TestParallelExtract)
#include "tst_parallelextract.moc"
