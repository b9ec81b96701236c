// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the tools meet them: a Linux name is bytes, may hold "\" or start with "-". pkzip -m
// stores what it may under its own bytes, keeps what it must, and pkunzip -d restores every moved file
// byte for byte with its name.
#include "RawZip.h"
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

using namespace harness;

namespace {

QString Hex(const QByteArrayList& names) {
    QStringList hex;
    for (const QByteArray& name : names)
        hex << QString::fromLatin1(name.toHex());
    return hex.join(',');
}

// Python works on the names: Qt would read them as UTF-8.
const char kMakeSources[] = R"PY(
import os, sys
root = sys.argv[1].encode()
names = [bytes.fromhex(h) for h in sys.argv[2].split(',') if h]
os.makedirs(os.path.join(root, b'src'))
with open(os.path.join(root, b'temp.lst'), 'wb') as lst:
    for name in names:
        with open(os.path.join(root, b'src', name), 'wb') as f:
            f.write(b'content of ' + name)
        lst.write(os.path.join(root, b'src', name) + b'\n')
)PY";

// Prints "ok" when src/ keeps exactly `kept`, the zipfile holds exactly `moved` under their own bytes
// (marked UTF-8 exactly when they are UTF-8 beyond ASCII) and out/ holds them with their content.
const char kCheck[] = R"PY(
import os, sys, zipfile
root, zp = sys.argv[1].encode(), sys.argv[2]
moved, kept = ([bytes.fromhex(h) for h in a.split(',') if h] for a in sys.argv[3:5])
left = sorted(os.listdir(os.path.join(root, b'src')))
if left != sorted(kept):
    sys.exit('left in src: %r' % left)
stored = []
for info in zipfile.ZipFile(zp).infolist():
    marked = bool(info.flag_bits & 0x800)
    raw = info.orig_filename.encode('utf-8' if marked else 'cp437')
    try:
        utf8 = not raw.isascii() and bool(raw.decode('utf-8'))
    except UnicodeDecodeError:
        utf8 = False
    if marked != utf8:
        sys.exit('UTF-8 mark wrong on %r' % raw)
    stored.append(raw)
if sorted(stored) != sorted(moved):
    sys.exit('stored: %r' % stored)
out = os.path.join(root, b'out')
restored = sorted(os.listdir(out))
if restored != sorted(moved):
    sys.exit('restored: %r' % restored)
for name in moved:
    if open(os.path.join(out, name), 'rb').read() != b'content of ' + name:
        sys.exit('content of %r' % name)
print('ok')
)PY";

// Removes the tree by its bytes, which QTemporaryDir, reading names as UTF-8, cannot.
struct ByteNamedTree {
    QString root;
    ~ByteNamedTree() {
        Python("import shutil,sys\nshutil.rmtree(sys.argv[1].encode(), ignore_errors=True)", {root});
    }
};

} // namespace

class TestToolNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void moveAndRestore_data();
    void moveAndRestore();
    void backslashByHost_data();
    void backslashByHost();
    void pickedByDecodedName_data();
    void pickedByDecodedName();
};

void TestToolNames::initTestCase() {
    QVERIFY(!Client("python3").isEmpty());
    for (const char* tool : {"pkzip", "pkunzip"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestToolNames::moveAndRestore_data() {
    QTest::addColumn<QByteArrayList>("moved");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("names that are not UTF-8")
        << QByteArrayList{"caf\xe9.txt", "caf\xc3\xa9.txt", "x\xff\xfe.bin", "plain.txt"} << QByteArrayList{}
        << 0;
    // "\" is an ordinary character here; a name that climbs when it is read as a separator is kept
    QTest::newRow("backslashes") << QByteArrayList{"back\\slash.txt", "trailing\\", "a\\.\\b.txt"}
                                 << QByteArrayList{"..\\up.txt", "a\\..\\..\\up2.txt", "\\rooted.txt",
                                                   "c:\\drive.txt"}
                                 << 1;
    QTest::newRow("a name starting with -") << QByteArrayList{"-m", "-dash.txt"} << QByteArrayList{} << 0;
    QTest::newRow("all of them together")
        << QByteArrayList{"caf\xe9.txt", "back\\slash.txt", "-dash.txt", "caf\xc3\xa9.txt"}
        << QByteArrayList{"..\\up.txt"} << 1;
}

void TestToolNames::moveAndRestore() {
    QFETCH(QByteArrayList, moved);
    QFETCH(QByteArrayList, kept);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const ByteNamedTree removal{tree.Root()};
    QCOMPARE(Python(kMakeSources, {tree.Root(), Hex(moved + kept)}).exitCode, 0);
    const QString zip = tree.Path("arc/M.zip");
    const RunResult move = Run(Tool("pkzip"), {zip, "-m", "@temp.lst"}, tree.Root());
    QCOMPARE(move.exitCode, exitCode);
    const RunResult restore = Run(Tool("pkunzip"), {zip, "-d", tree.Path("out")}, tree.Root());
    QCOMPARE(restore.exitCode, 0);
    const RunResult check = Python(kCheck, {tree.Root(), zip, Hex(moved), Hex(kept)});
    QVERIFY2(check.out.trimmed() == "ok", check.err.constData());
}

// "\" separates directories only in names made on DOS or Windows.
void TestToolNames::backslashByHost_data() {
    QTest::addColumn<int>("host"); // "version made by" system
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("files"); // below out/ afterwards
    QTest::addColumn<int>("exitCode");
    QTest::newRow("FAT") << 0 << QByteArray("dir\\file.txt") << QStringList{"dir", "dir/file.txt"} << 0;
    QTest::newRow("NTFS") << 10 << QByteArray("dir\\file.txt") << QStringList{"dir", "dir/file.txt"} << 0;
    QTest::newRow("Unix") << 3 << QByteArray("dir\\file.txt") << QStringList{"dir\\file.txt"} << 0;
    QTest::newRow("Unix, climbing when read as DOS") << 3 << QByteArray("..\\up.txt") << QStringList{} << 1;
    QTest::newRow("Unix, directory entry") << 3 << QByteArray("odd\\") << QStringList{"odd\\"} << 0;
}

void TestToolNames::backslashByHost() {
    QFETCH(int, host);
    QFETCH(QByteArray, name);
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = tree.Path("arc/H.zip");
    QCOMPARE(RawZip("z=Zip()\n"
                    "z.add(bytes.fromhex(sys.argv[2]), b'data', method=0, host=int(sys.argv[3]))\n"
                    "z.save(sys.argv[1])\n",
                    zip, {QString::fromLatin1(name.toHex()), QString::number(host)})
                 .exitCode,
             0);
    const RunResult run = Run(Tool("pkunzip"), {zip, "-d", tree.Path("out")}, tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    QStringList found;
    QDirIterator it(tree.Path("out"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(tree.Path("out")).relativeFilePath(it.next());
    found.sort();
    QCOMPARE(found, files);
}

// Names stored in code page 437 are picked by what they read as, the way the window lists them.
void TestToolNames::pickedByDecodedName_data() {
    QTest::addColumn<QStringList>("picks"); // member arguments; "@" the list file of `list`
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("member argument") << QStringList{"\u00e9t\u00e9.txt"} << QByteArray()
                                     << QStringList{"\u00e9t\u00e9.txt"};
    QTest::newRow("list file, other separator") << QStringList{"@"} << QByteArray("dir/\xc3\x84pfel.txt\r\n")
                                                << QStringList{"dir", "dir/\u00c4pfel.txt"};
    QTest::newRow("list file, both") << QStringList{"@"}
                                     << QByteArray("\xc3\xa9t\xc3\xa9.txt\r\ndir\\\xc3\x84pfel.txt\r\n")
                                     << QStringList{"dir", "dir/\u00c4pfel.txt", "\u00e9t\u00e9.txt"};
}

void TestToolNames::pickedByDecodedName() {
    QFETCH(QStringList, picks);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, files);
    TreeFixture tree;
    const QString zip = tree.Path("arc/D.zip");
    // made on DOS: "\x82t\x82.txt" reads "\u00e9t\u00e9.txt", "dir\\\x8epfel.txt" reads "dir/\u00c4pfel.txt"
    QCOMPARE(RawZip("z=Zip()\n"
                    "for n in [b'\\x82t\\x82.txt', b'dir\\\\\\x8epfel.txt', b'other.txt']:\n"
                    "    z.add(n, b'data', method=0, host=0)\n"
                    "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    WriteFile(tree.Path("temp.lst"), list);
    QStringList args{zip, "-d", tree.Path("out")};
    for (const QString& pick : picks)
        args << (pick == "@" ? "@temp.lst" : pick);
    const RunResult run = Run(Tool("pkunzip"), args, tree.Root());
    QCOMPARE(run.exitCode, 0);
    QStringList found;
    QDirIterator it(tree.Path("out"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(tree.Path("out")).relativeFilePath(it.next());
    found.sort();
    QCOMPARE(found, files);
}

QTEST_GUILESS_MAIN(TestToolNames)
#include "tst_toolnames.moc"
