// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip on zipfiles of more members than it reads of a central directory at a time: archives of
// every maker extracted whole, members chosen across the slices, and damage in a later slice.
#include "ToolHarness.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace harness;

namespace {

// More members than one slice of the central directory that pkunzip reads at a time (65,536).
constexpr int kManyMembers = 70000;

// A zipfile of kManyMembers stored members "m00000" ... made by Python's zipfile (zip64 end records:
// more than 65,535 entries); `damage` "overlap" points the last central record at the second
// member's header, "record" breaks the signature of central record 66,000.
const char kManyScript[] = R"PY(
import sys, zipfile, struct
path, damage, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
with zipfile.ZipFile(path, 'w') as f:
    for i in range(count):
        f.writestr('m%05d' % i, ('%d ' % i) * (i % 7 + 1))
if damage:
    start = zipfile.ZipFile(path).start_dir
    data = bytearray(open(path, 'rb').read())
    records, at = [], start
    for i in range(count):
        records.append(at)
        n, m, k = struct.unpack('<HHH', data[at + 28:at + 34])
        at += 46 + n + m + k
    if damage == 'overlap':
        data[records[-1] + 42:records[-1] + 46] = data[records[1] + 42:records[1] + 46]
    else:
        data[records[66000]:records[66000] + 4] = b'XXXX'
    open(path, 'wb').write(data)
)PY";

// Every file below sys.argv[2] against Python's zipfile reading of the zipfile sys.argv[1]: the
// same set of files as the members chosen (all, or those named in sys.argv[3:]), byte for byte.
const char kSameAsZipfile[] = R"PY(
import os, sys, zipfile
out, chosen = sys.argv[2], set(sys.argv[3:])
z = zipfile.ZipFile(sys.argv[1])
members = {i.filename: i for i in z.infolist() if not i.is_dir() and (not chosen or i.filename in chosen)}
files = set()
for root, dirs, names in os.walk(out):
    files.update(os.path.relpath(os.path.join(root, n), out) for n in names)
if files != set(members):
    sys.exit('files %d, members %d, e.g. %s' % (len(files), len(members), sorted(files ^ set(members))[:3]))
for name, info in members.items():
    if open(os.path.join(out, name), 'rb').read() != z.read(info):
        sys.exit('differs: ' + name)
)PY";

void AddColumns() {
    QTest::addColumn<QString>("maker"); // zip, pkzip (of the tree), python (kManyScript)
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("specs");
    QTest::addColumn<QStringList>("chosen"); // the members extracted, when not all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errors"); // standard error, after the zipfile's path of "%Z"
}

} // namespace

class TestPkunzipMany : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeArchives_data();
    void wholeArchives() { Extract(); }
    void chosenOrDamaged_data();
    void chosenOrDamaged() { Extract(); }

private:
    // Runs the current row: the zipfile made, pkunzip run on it, its output checked.
    void Extract();

    QTemporaryDir tree_; // src/: a tree of kManyMembers files, made once
};

void TestPkunzipMany::initTestCase() {
    for (const char* client : {"zip", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkunzip")).isExecutable());
}

void TestPkunzipMany::wholeArchives_data() {
    AddColumns();
    QTest::newRow("Info-ZIP zip, every member") << "zip"
                                                << "" << QStringList() << QStringList() << 0 << QByteArray();
    QTest::newRow("pkzip, every member") << "pkzip"
                                         << "" << QStringList() << QStringList() << 0 << QByteArray();
}

void TestPkunzipMany::chosenOrDamaged_data() {
    AddColumns();
    QStringList chosen{"m00000", "m69999"};
    for (int i = 65530; i < 65540; ++i)
        chosen << QStringLiteral("m%1").arg(i);
    QTest::newRow("members chosen across the slices")
        << "python"
        << "" << QStringList{"M65536", "m6553?", "m00000", "m69999", "m6553"} << chosen << 0 << QByteArray();
    QTest::newRow("members overlapping across the slices")
        << "python"
        << "overlap" << QStringList() << QStringList{} << 3
        << QByteArray("pkunzip: zipfile refused, members overlap each other, a zip bomb: %Z\n");
    QTest::newRow("a damaged record in the second slice")
        << "python"
        << "record" << QStringList() << QStringList() << 3
        << QByteArray("pkunzip: the central directory can't be read: %Z\n"
                      "pkunzip: 70000 of 70000 members recovered\n");
}

void TestPkunzipMany::Extract() {
    QFETCH(QString, maker);
    QFETCH(QString, damage);
    QFETCH(QStringList, specs);
    QFETCH(QStringList, chosen);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errors);
    const QString src = tree_.filePath("src");
    if (maker != "python" && !QFileInfo::exists(src)) {
        QCOMPARE(Python("import os, sys\n"
                        "for i in range(int(sys.argv[2])):\n"
                        "    d = os.path.join(sys.argv[1], 'd%02d' % (i // 1000))\n"
                        "    os.makedirs(d, exist_ok=True)\n"
                        "    open(os.path.join(d, 'f%05d.txt' % i), 'w').write('%d ' % i * (i % 7 + 1))\n",
                        {src, QString::number(kManyMembers)})
                     .exitCode,
                 0);
    }
    QTemporaryDir dir;
    const QString zip = dir.filePath("many.zip");
    RunResult made;
    if (maker == "zip")
        made = Run(Client("zip"), {"-q", "-r", zip, "."}, src);
    else if (maker == "pkzip")
        made = Run(Tool("pkzip"), {zip, "-rp", src + "/*.*"}, src);
    else
        made = Python(kManyScript, {zip, damage, QString::number(kManyMembers)});
    QVERIFY2(made.exitCode == 0, made.err.constData());

    const QString out = dir.filePath("out");
    const RunResult run = Run(Tool("pkunzip"), QStringList{zip, "-d", out + "/"} + specs, dir.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QCOMPARE(run.err, errors.replace("%Z", zip.toUtf8()));
        if (damage == "overlap")
            QCOMPARE(FilesBelow(out), QStringList());
    }
    if (damage == "record") { // "Recovering ...", then every member
        QCOMPARE(run.out.count('\n'), kManyMembers + 1);
        QCOMPARE(FilesBelow(out).size(), kManyMembers);
    }
    if (exitCode == 0) {
        const RunResult same = Python(kSameAsZipfile, QStringList{zip, out} + chosen);
        QVERIFY2(same.exitCode == 0, same.err.constData());
        QCOMPARE(run.out.count('\n'), chosen.isEmpty() ? kManyMembers : chosen.size());
    }
}

QTEST_GUILESS_MAIN(TestPkunzipMany)
#include "tst_pkunzipmany.moc"
