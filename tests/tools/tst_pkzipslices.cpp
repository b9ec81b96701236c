// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip writing a zipfile a slice of members at a time (MORDANE_PKZIP_SLICE makes the slices small)
// and adding to an existing one through its own walk of the directory: the zipfile reads as one
// written whole, old members keep their bytes and a replaced one its place in the directory, the end
// records turn zip64 where the count needs it, a failure in a later slice leaves the old zipfile as it
// was, and a damaged zipfile is refused as libzip refuses it.
#include "CentralRecord.h"
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace harness;

namespace {

QProcessEnvironment WithSlice(int members, const QString& codeWord = {}) {
    QProcessEnvironment env = codeWord.isEmpty() ? QProcessEnvironment() : WithCodeWord(codeWord);
    if (members > 0)
        env.insert("MORDANE_PKZIP_SLICE", QString::number(members));
    return env;
}

// `count` small files data/fNN.txt (some compressible, some not), one in a subdirectory, and an empty
// directory.
void WriteFiles(const TreeFixture& tree, int count) {
    for (int i = 0; i < count; ++i) {
        const QByteArray body = i % 3 == 0 ? QByteArray(200 + i, char('a' + i % 26))
                                           : QByteArray::number(i * 7919) + " a small file\n";
        WriteFile(tree.Path(QString("many/f%1.txt").arg(i, 2, 10, QChar('0'))), body);
    }
    WriteFile(tree.Path("many/sub/in.txt"), "below\n");
    QDir().mkpath(tree.Path("many/empty"));
}

// The percentages of the "Writing zipfile (N%)" line, in the order shown.
QList<int> Percentages(const QByteArray& out) {
    QList<int> shown;
    const QRegularExpression line("Writing zipfile \\((\\d+)%\\)");
    for (auto match = line.globalMatch(QString::fromUtf8(out)); match.hasNext();)
        shown << match.next().captured(1).toInt();
    return shown;
}

QByteArray AddedLines(const QByteArray& out) {
    QByteArrayList lines;
    for (const QByteArray& line : out.split('\n'))
        lines << line.mid(line.lastIndexOf('\r') + 1);
    lines.removeIf([](const QByteArray& line) { return !line.startsWith("Adding: "); });
    return lines.join('\n');
}

// Every member in the directory's order: its name, and a digest of its local header and data as
// they stand in the file.
QStringList MemberBytes(const QString& zip) {
    const RunResult py = Python("import sys,zipfile,hashlib,struct\n"
                                "z=zipfile.ZipFile(sys.argv[1]); f=open(sys.argv[1],'rb')\n"
                                "for i in z.infolist():\n"
                                "    f.seek(i.header_offset); h=f.read(30)\n"
                                "    n,e=struct.unpack('<HH',h[26:30]); f.seek(i.header_offset)\n"
                                "    raw=f.read(30+n+e+i.compress_size)\n"
                                "    print(i.filename, hashlib.sha1(raw).hexdigest())\n",
                                {zip});
    return QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts);
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void PutLittleEndian(QByteArray& out, quint64 value, int count) {
    for (int i = 0; i < count; ++i)
        out.append(char(value >> (8 * i)));
}

} // namespace

class TestPkzipSlices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void slicesReadAsOneZipfile_data();
    void slicesReadAsOneZipfile();
    void moveOverSlices();
    void addingKeepsTheOldMembers_data();
    void addingKeepsTheOldMembers();
    void zip64EndRecordsFromTheCount_data();
    void zip64EndRecordsFromTheCount();
    void failureInALaterSlice_data();
    void failureInALaterSlice();
    void damagedZipfileRefused_data();
    void damagedZipfileRefused();
    void doubtfulZipfileLeftToLibzip();
    void offsetPastFourGiB_data();
    void offsetPastFourGiB();
};

void TestPkzipSlices::initTestCase() {
    for (const char* client : {"unzip", "zipinfo", "zip", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
}

void TestPkzipSlices::slicesReadAsOneZipfile_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("slice");
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("many slices, the last one short") << 23 << 4 << false;
    QTest::newRow("a member a slice") << 5 << 1 << false;
    QTest::newRow("encrypted over slices") << 12 << 5 << true;
}

// Written in slices, the zipfile is the one written in one piece, byte for byte (but for the random
// encryption headers), and the progress counts over the whole run.
void TestPkzipSlices::slicesReadAsOneZipfile() {
    QFETCH(int, files);
    QFETCH(int, slice);
    QFETCH(bool, encrypted);
    TreeFixture tree;
    WriteFiles(tree, files);
    const QString code = encrypted ? NewCodeWord() : QString();
    const QStringList switches = encrypted ? QStringList{"-rp", "-s"} : QStringList{"-rp"};
    const QString sliced = tree.Path("arc/S.zip"), whole = tree.Path("arc/W.zip");
    const RunResult inSlices = Run(Tool("pkzip"), QStringList{sliced} + switches + QStringList{"many/*.*"},
                                   tree.Root(), {}, WithSlice(slice, code));
    QCOMPARE(inSlices.exitCode, 0);
    const RunResult inOne = Run(Tool("pkzip"), QStringList{whole} + switches + QStringList{"many/*.*"},
                                tree.Root(), {}, WithSlice(0, code));
    QCOMPARE(inOne.exitCode, 0);

    if (!encrypted)
        QCOMPARE(ReadFile(sliced), ReadFile(whole));
    QCOMPARE(ZipNames(sliced), ZipNames(whole));
    QCOMPARE(ZipNames(sliced).size(), files + 2);
    QVERIFY(UnzipTestPasses(sliced, code));
    QCOMPARE(ReadWithPython(sliced, code), ZipNames(whole));
    QCOMPARE(AddedLines(inSlices.out), AddedLines(inOne.out));
    const QList<int> shown = Percentages(inSlices.out);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), 100);
    QVERIFY2(std::is_sorted(shown.begin(), shown.end()), inSlices.out.constData());
}

// A move (-m) deletes each file only when what was read of it, in whichever slice, is the whole file:
// files of different sizes, so that a read told of another file would keep it.
void TestPkzipSlices::moveOverSlices() {
    TreeFixture tree;
    WriteFiles(tree, 9);
    const QString zip = tree.Path("arc/M.zip");
    const QStringList names = [&tree] {
        QStringList all = FilesBelow(tree.Path("many"));
        all.removeAll("empty");
        all.removeAll("sub");
        return all;
    }();
    const RunResult run = Run(Tool("pkzip"), {zip, "-rp", "-m", "many/*.*"}, tree.Root(), {}, WithSlice(2));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.out.contains("Not deleted"), run.out.constData());
    QVERIFY(UnzipTestPasses(zip));
    for (const QString& name : names)
        QVERIFY2(!QFile::exists(tree.Path("many/" + name)), qPrintable(name));
    QCOMPARE(ReadWithPython(zip, {}).size(), names.size() + 1); // and the empty directory
}

void TestPkzipSlices::addingKeepsTheOldMembers_data() {
    QTest::addColumn<bool>("byZip");          // the old zipfile written by Info-ZIP zip, else by pkzip
    QTest::addColumn<QStringList>("changed"); // files of many/ rewritten before they are added again
    QTest::addColumn<QStringList>("added");   // new files
    QTest::newRow("one replaced in the middle") << false << QStringList{"f05.txt"} << QStringList{};
    QTest::newRow("first and last replaced, two added")
        << false << QStringList{"f00.txt", "sub/in.txt"} << QStringList{"new1.txt", "new2.txt"};
    QTest::newRow("added only") << false << QStringList{} << QStringList{"new1.txt"};
    QTest::newRow("zip's zipfile, one replaced and one added")
        << true << QStringList{"f03.txt"} << QStringList{"new1.txt"};
}

// Adding in slices to a zipfile written in slices: the old members' bytes stay as they were, a
// replaced member keeps its place in the directory, the new ones follow.
void TestPkzipSlices::addingKeepsTheOldMembers() {
    QFETCH(bool, byZip);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, added);
    TreeFixture tree;
    WriteFiles(tree, 10);
    const QString zip = tree.Path("arc/B.zip");
    QDir().mkpath(tree.Path("arc"));
    if (byZip)
        QCOMPARE(Run(Client("zip"), {"-q", "-r", zip, "."}, tree.Path("many")).exitCode, 0);
    else
        QCOMPARE(Run(Tool("pkzip"), {zip, "-rp", "many/*.*"}, tree.Root(), {}, WithSlice(3)).exitCode, 0);
    const QStringList before = MemberBytes(zip);
    QVERIFY(before.size() >= 12);

    QStringList args{zip, "-P"};
    for (const QString& name : changed) {
        WriteFile(tree.Path("many/" + name), "changed: " + name.toUtf8() + "\n");
        args << name;
    }
    for (const QString& name : added) {
        WriteFile(tree.Path("many/" + name), "new: " + name.toUtf8() + "\n");
        args << name;
    }
    const RunResult run = Run(Tool("pkzip"), args, tree.Path("many"), {}, WithSlice(1));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(UnzipTestPasses(zip));

    const QStringList after = MemberBytes(zip);
    QCOMPARE(after.size(), before.size() + added.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString name = before[i].section(' ', 0, 0);
        QCOMPARE(after[i].section(' ', 0, 0), name);
        if (changed.contains(name))
            QVERIFY2(after[i] != before[i], qPrintable(name));
        else
            QCOMPARE(after[i], before[i]);
    }
    for (qsizetype i = 0; i < added.size(); ++i)
        QCOMPARE(after[before.size() + i].section(' ', 0, 0), added[i]);
    const QStringList contents = changed + added;
    for (const QString& name : contents) {
        const RunResult py = Python("import sys,zipfile\n"
                                    "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))",
                                    {zip, name});
        QVERIFY(py.out.endsWith(": " + name.toUtf8() + "\n"));
    }
}

void TestPkzipSlices::zip64EndRecordsFromTheCount_data() {
    QTest::addColumn<int>("oldCount"); // members of the old zipfile (written by Python)
    QTest::addColumn<bool>("replace"); // one of the added files replaces an old member
    QTest::newRow("reaching 65,535") << 65533 << false;
    QTest::newRow("passing it, one replaced") << 65535 << true;
}

// The end records turn zip64 when the count reaches 65,535, and every reader takes the count from
// them.
void TestPkzipSlices::zip64EndRecordsFromTheCount() {
    QFETCH(int, oldCount);
    QFETCH(bool, replace);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QDir().mkpath(tree.Path("arc"));
    QCOMPARE(Python("import sys,zipfile\n"
                    "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                    "    for i in range(int(sys.argv[2])): z.writestr('m%05d' % i, b'')\n",
                    {zip, QString::number(oldCount)})
                 .exitCode,
             0);
    WriteFile(tree.Path("add/m00007"), "replacing\n");
    WriteFile(tree.Path("add/x1"), "one\n");
    WriteFile(tree.Path("add/x2"), "two\n");
    const QStringList files = replace ? QStringList{"m00007", "x1"} : QStringList{"x1", "x2"};
    QCOMPARE(Run(Tool("pkzip"), QStringList{zip} + files, tree.Path("add"), {}, WithSlice(1)).exitCode, 0);

    const int count = oldCount + (replace ? 1 : 2);
    const QByteArray bytes = ReadFile(zip);
    const qsizetype end = bytes.size() - 22;
    QCOMPARE(bytes.mid(end, 4), QByteArray("PK\x05\x06", 4));
    QCOMPARE(bytes.mid(end + 10, 2), QByteArray("\xff\xff", 2));
    QCOMPARE(bytes.mid(end - 20, 4), QByteArray("PK\x06\x07", 4));
    QCOMPARE(bytes.mid(end - 76, 4), QByteArray("PK\x06\x06", 4));
    const RunResult py =
        Python("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
               "print(len(z.infolist()), z.testzip(), z.read('m00007'), z.infolist()[7].filename)",
               {zip});
    QCOMPARE(py.out.trimmed(),
             QByteArray::number(count) + (replace ? " None b'replacing\\n' m00007" : " None b'' m00007"));
    QVERIFY(UnzipTestPasses(zip));
}

void TestPkzipSlices::failureInALaterSlice_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("sizeLimit"); // the file size limit stops the write, else a source can't be read
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a source can't be read, existing zipfile") << true << false << 18;
    QTest::newRow("a source can't be read, new zipfile") << false << false << 18;
    QTest::newRow("the file size limit, existing zipfile") << true << true << 2;
}

// A failure after some slices are written leaves the old zipfile byte for byte (a new one absent) and
// no temporary beside it.
void TestPkzipSlices::failureInALaterSlice() {
    QFETCH(bool, existing);
    QFETCH(bool, sizeLimit);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QDir().mkpath(tree.Path("arc"));
    if (existing)
        QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt", "data/README"}, tree.Root()).exitCode, 0);
    const QByteArray before = existing ? ReadFile(zip) : QByteArray();
    QString list;
    for (int i = 0; i < 6; ++i) {
        QByteArray random(200 << 10, Qt::Uninitialized);
        QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
        WriteFile(tree.Path(QString("big/r%1.bin").arg(i)), random);
        list += tree.Path(QString("big/r%1.bin").arg(i)) + "\n";
    }
    if (!sizeLimit)
        list += "/proc/self/clear_refs\n"; // a regular file whose read fails
    WriteFile(tree.Path("temp.lst"), list.toUtf8());

    QProcess process;
    process.setWorkingDirectory(tree.Root());
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QProcessEnvironment env = process.processEnvironment();
    env.insert("MORDANE_PKZIP_SLICE", "2");
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([sizeLimit] {
        if (!sizeLimit)
            return;
        // the first two slices fit, the third does not
        const rlimit size{600 << 10, 600 << 10};
        setrlimit(RLIMIT_FSIZE, &size);
        signal(SIGXFSZ, SIG_IGN);
    });
    process.start(Tool("pkzip"), {zip, "@temp.lst"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(process.readAllStandardError().contains("left as it was"));
    if (existing)
        QCOMPARE(ReadFile(zip), before);
    else
        QVERIFY(!QFile::exists(zip));
    QCOMPARE(Entries(tree.Path("arc")), existing ? QStringList{"B.zip"} : QStringList{});
}

void TestPkzipSlices::damagedZipfileRefused_data() {
    // how the zipfile of a.txt and README is damaged: at `field` of the central directory's first
    // record (or of the end record, "end"), `value` written as `width` bytes
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no record where the directory starts")
        << "central" << 0 << 4 << quint64(0x12345678) << 3 << QByteArray("Not a zip archive");
    QTest::newRow("more members counted than the directory holds")
        << "end" << 8 << 4 << quint64(0x00030003) << 3 << QByteArray("Zip archive inconsistent");
    QTest::newRow("an extra field past its record")
        << "central" << 30 << 2 << quint64(40) << 3 << QByteArray("Zip archive inconsistent");
    QTest::newRow("a directory larger than it is")
        << "end" << 12 << 4 << quint64(0) << 3 << QByteArray("Zip archive inconsistent");
    QTest::newRow("an offset left to a zip64 field that is not there")
        << "central" << 42 << 4 << quint64(0xffffffff) << 2 << QByteArray("can't open the zipfile");
    QTest::newRow("a second disk") << "end" << 4 << 2 << quint64(1) << 2 << QByteArray("Multi-disk");
}

// A zipfile that libzip refuses is refused as before, and stays as it was.
void TestPkzipSlices::damagedZipfileRefused() {
    QFETCH(QString, record);
    QFETCH(int, field);
    QFETCH(int, width);
    QFETCH(quint64, value);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/a.txt", "data/README"}, tree.Root()).exitCode, 0);
    QByteArray bytes = ReadFile(zip);
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const auto Read32 = [&bytes](qsizetype at) {
        quint64 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    qsizetype at = (record == "end" ? end : qsizetype(Read32(end + 16))) + field;
    quint64 written = value;
    if (record == "end" && field == 12)
        written = Read32(end + 12) + 10; // one record's worth and more
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(written >> (8 * i));
    WriteFile(zip, bytes);

    const RunResult run = Run(Tool("pkzip"), {zip, "data/B.TXT"}, tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(ReadFile(zip), bytes);
    QCOMPARE(Entries(tree.Path("arc")), QStringList{"B.zip"});
}

// A zipfile whose comment holds an end record's signature may be read otherwise by libzip than by the
// run's own walk: libzip reads and writes it whole, as it always did, the replaced member's data in
// its old place.
void TestPkzipSlices::doubtfulZipfileLeftToLibzip() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QDir().mkpath(tree.Path("arc"));
    QCOMPARE(Python("import sys,zipfile\n"
                    "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                    "    z.writestr('a.txt','old\\n'); z.writestr('b.txt','kept\\n')\n"
                    "    z.comment=b'see PK\\x05\\x06 in here'\n",
                    {zip})
                 .exitCode,
             0);
    QCOMPARE(Run(Tool("pkzip"), {zip, "a.txt"}, tree.Path("data/sub/deep"), {}, WithSlice(1)).exitCode, 0);
    QCOMPARE(ZipNames(zip), (QStringList{"a.txt", "b.txt"}));
    QVERIFY(UnzipTestPasses(zip));
    QCOMPARE(Run(Client("unzip"), {"-p", zip, "a.txt"}).out, QByteArray("same name, deeper\n"));
    const RunResult info = Run(Client("zipinfo"), {"-v", zip, "a.txt"});
    QVERIFY2(info.out.contains("offset of local header from start of archive:   0"), info.out.constData());
}

void TestPkzipSlices::offsetPastFourGiB_data() {
    QTest::addColumn<bool>("sizesInZip64"); // the record already keeps its sizes in a zip64 field
    QTest::addColumn<quint64>("from");      // the offset the record holds
    QTest::addColumn<quint64>("to");
    QTest::newRow("below 4 GiB") << false << quint64(100) << quint64(0xfffffffeULL);
    QTest::newRow("reaching 4 GiB, no zip64 field") << false << quint64(100) << quint64(0xffffffffULL);
    QTest::newRow("past 4 GiB, sizes in zip64") << true << quint64(100) << quint64(5ULL << 30);
    QTest::newRow("moved within zip64") << true << quint64(6ULL << 30) << quint64(9ULL << 30);
}

// A slice's record whose offset lands at or past 4 GiB: Python's zipfile reads the moved offset, and
// the sizes, from the record as it is rewritten. (A zipfile really that large is not made here.)
void TestPkzipSlices::offsetPastFourGiB() {
    QFETCH(bool, sizesInZip64);
    QFETCH(quint64, from);
    QFETCH(quint64, to);
    const quint64 size = sizesInZip64 ? (5ULL << 30) : 1234,
                  compressed = sizesInZip64 ? (5ULL << 30) + 7 : 99;
    const QByteArray name("big.bin");
    QByteArray zip64;
    if (sizesInZip64 || from >= 0xffffffffULL) {
        if (sizesInZip64) {
            PutLittleEndian(zip64, size, 8);
            PutLittleEndian(zip64, compressed, 8);
        }
        if (from >= 0xffffffffULL)
            PutLittleEndian(zip64, from, 8);
    }
    QByteArray record("PK\x01\x02", 4);
    PutLittleEndian(record, 0x0314, 2);                 // made by
    PutLittleEndian(record, sizesInZip64 ? 45 : 20, 2); // needed
    PutLittleEndian(record, 0, 2);                      // flags
    PutLittleEndian(record, 0, 2);                      // stored
    PutLittleEndian(record, 0x5021, 4);                 // time, date
    PutLittleEndian(record, 0x12345678, 4);             // CRC
    PutLittleEndian(record, sizesInZip64 ? 0xffffffffULL : compressed, 4);
    PutLittleEndian(record, sizesInZip64 ? 0xffffffffULL : size, 4);
    PutLittleEndian(record, name.size(), 2);
    PutLittleEndian(record, zip64.isEmpty() ? 4 + 5 : 4 + 5 + 4 + zip64.size(), 2);
    PutLittleEndian(record, 0, 2);             // comment
    PutLittleEndian(record, 0, 2);             // disk
    PutLittleEndian(record, 0, 2);             // internal
    PutLittleEndian(record, 0x81a40000ULL, 4); // external
    PutLittleEndian(record, from >= 0xffffffffULL ? 0xffffffffULL : from, 4);
    record += name;
    PutLittleEndian(record, 0x5455, 2); // a time field before, which must stay as it is
    PutLittleEndian(record, 5, 2);
    record += QByteArray("\x01\x02\x03\x04\x05", 5);
    if (!zip64.isEmpty()) {
        PutLittleEndian(record, 1, 2);
        PutLittleEndian(record, zip64.size(), 2);
        record += zip64;
    }

    std::vector<unsigned char> bytes(record.begin(), record.end());
    QCOMPARE(central_record::Offset(bytes.data()), from);
    QVERIFY(central_record::SetOffset(bytes, to));
    QCOMPARE(central_record::Length(bytes.data()), bytes.size());
    QCOMPARE(central_record::UsesZip64(bytes.data()), sizesInZip64 || to >= 0xffffffffULL);
    if (to >= 0xffffffffULL)
        QCOMPARE(int(bytes[6]), 45);

    // the record alone in a directory at the file's start, with zip64 end records
    QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const quint64 cdSize = bytes.size();
    file += QByteArray("PK\x06\x06", 4);
    PutLittleEndian(file, 44, 8);
    PutLittleEndian(file, 45, 2);
    PutLittleEndian(file, 45, 2);
    PutLittleEndian(file, 0, 8);
    PutLittleEndian(file, 1, 8);
    PutLittleEndian(file, 1, 8);
    PutLittleEndian(file, cdSize, 8);
    PutLittleEndian(file, 0, 8);
    file += QByteArray("PK\x06\x07", 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, cdSize, 8);
    PutLittleEndian(file, 1, 4);
    file += QByteArray("PK\x05\x06", 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0xffff, 2);
    PutLittleEndian(file, 0xffff, 2);
    PutLittleEndian(file, 0xffffffffULL, 4);
    PutLittleEndian(file, 0xffffffffULL, 4);
    PutLittleEndian(file, 0, 2);
    TreeFixture tree;
    WriteFile(tree.Path("record.zip"), file);
    const RunResult py =
        Python("import sys,zipfile\ni=zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
               "print(i.filename, i.header_offset, i.file_size, i.compress_size, i.extra[:9].hex())",
               {tree.Path("record.zip")});
    QCOMPARE(QString::fromUtf8(py.out.trimmed()),
             QString("big.bin %1 %2 %3 555405000102030405").arg(to).arg(size).arg(compressed));
}

QTEST_GUILESS_MAIN(TestPkzipSlices)
#include "tst_pkzipslices.moc"
