// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged zipfiles: cut short at many points, the central directory zeroed, a streamed archive cut or
// without its directory. pkunzip and the self-extractor recover every member whose data is whole,
// byte for byte, leave nothing of the others, end with "N of M members recovered" and the exit code
// of the damage; the window's listing marks exactly the members they do not recover.
#include "ToolHarness.h"

#include "forms/ContentsListBox.h"
#include "modules/ListingModel.h"
#include "modules/ZipDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

namespace {

constexpr int kFiles = 240;

// A member of an intact archive as its central directory places it: [header, end) in the file,
// with the data starting at dataStart (after the local header's name and extra field).
struct Placed {
    QString name;
    qint64 header = 0;
    qint64 dataStart = 0;
    qint64 end = 0; // the next member's header, or the central directory
};

struct Layout {
    QList<Placed> members; // in file order
    qint64 directory = 0;  // where the central directory starts
    qint64 endRecord = 0;
};

Layout LayoutOf(const QString& zipPath) {
    const RunResult run =
        harness::Python("import struct, sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "infos = sorted(z.infolist(), key=lambda i: i.header_offset)\n"
                        "print(z.start_dir, data.rfind(b'PK\\x05\\x06'))\n"
                        "for k, i in enumerate(infos):\n"
                        "    n, m = struct.unpack('<HH', data[i.header_offset + 26:i.header_offset + 30])\n"
                        "    end = infos[k + 1].header_offset if k + 1 < len(infos) else z.start_dir\n"
                        "    print(i.header_offset, i.header_offset + 30 + n + m, end, i.filename)\n",
                        {zipPath});
    Layout layout;
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    if (run.exitCode != 0 || lines.isEmpty())
        return layout;
    const QList<QByteArray> head = lines[0].split(' ');
    layout.directory = head.value(0).toLongLong();
    layout.endRecord = head.value(1).toLongLong();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        layout.members.append({QString::fromUtf8(lines[i].mid(f[0].size() + f[1].size() + f[2].size() + 3)),
                               f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong()});
    }
    return layout;
}

QString LastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return QString::fromUtf8(lines.last().trimmed());
}

// What a cut or zeroed file must give: the names recovered, and the number of members found.
struct Expected {
    QStringList recovered;
    int found = 0;
};

// Members wholly before `cut` are recovered; the one it falls into counts as found when its header,
// name and extra field are there. A zeroed directory loses nothing.
Expected ExpectedFor(const Layout& layout, qint64 cut) {
    Expected expected;
    for (const Placed& member : layout.members) {
        if (member.end <= cut)
            expected.recovered.append(member.name);
        if (member.dataStart <= cut)
            ++expected.found;
    }
    return expected;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recovers_data();
    void recovers();
    void selfExtractorRecovers();
    void hostileScan_data();
    void hostileScan();

private:
    QString ArchivePath(const QString& kind) const { return work_.filePath(kind + ".zip"); }
    // The extracted tree equals the recovered members, each byte for byte, and nothing else.
    void CheckTree(const QString& out, const QStringList& recovered);

    QTemporaryDir work_;
    QString source_;
    QHash<QString, Layout> layouts_;
};

void TestRecovery::initTestCase() {
    QVERIFY(work_.isValid());
    source_ = work_.filePath("src");
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < kFiles; ++i) {
        // some incompressible, some text; a few in directories, some empty
        QByteArray content;
        const int size = (i * 977) % 6000;
        for (int k = 0; k < size; ++k)
            content.append(i % 3 ? char(random->bounded(256)) : char('a' + (k * i) % 7));
        const QString dir = i % 10 == 0 ? QString("d%1/").arg(i % 4) : QString();
        harness::WriteFile(source_ + "/" + dir + QString("f%1.bin").arg(i), content);
    }
    const QString zip = harness::Client("zip");
    QVERIFY(!zip.isEmpty());
    QCOMPARE(harness::Run(zip, {"-q", "-r", "-X", ArchivePath("infozip"), "."}, source_).exitCode, 0);
    QCOMPARE(harness::Run(harness::Tool("pkzip"), {"-rp", ArchivePath("pkzip"), "*.*"}, source_).exitCode, 0);
    // to a pipe: every member's sizes in a data descriptor after its data
    const RunResult streamed = harness::Run(
        "/bin/sh", {"-c", QString("'%1' -q -r -X - . | cat >'%2'").arg(zip, ArchivePath("streamed"))},
        source_);
    QCOMPARE(streamed.exitCode, 0);
    // Python's zipfile to an unseekable stream: descriptors too, stored and deflated members
    const RunResult python = harness::Python(
        "import io, os, sys, zipfile\n"
        "class Stream(io.RawIOBase):\n"
        "    def __init__(self, f): self.f = f\n"
        "    def writable(self): return True\n"
        "    def write(self, b): return self.f.write(b)\n"
        "with open(sys.argv[2], 'wb') as f, zipfile.ZipFile(Stream(f), 'w') as z:\n"
        "    for i, name in enumerate(sorted(os.listdir(sys.argv[1]))):\n"
        "        path = os.path.join(sys.argv[1], name)\n"
        "        if os.path.isfile(path):\n"
        "            z.write(path, name, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)\n",
        {source_, ArchivePath("pystreamed")});
    QCOMPARE(python.exitCode, 0);
    for (const QString kind : {"infozip", "pkzip", "streamed", "pystreamed"}) {
        layouts_[kind] = LayoutOf(ArchivePath(kind));
        QVERIFY2(layouts_[kind].members.size() > 100, qPrintable(kind));
    }
}

void TestRecovery::CheckTree(const QString& out, const QStringList& recovered) {
    QSet<QString> expected;
    for (const QString& name : recovered) {
        QString path = name;
        if (path.endsWith('/'))
            path.chop(1);
        for (qsizetype slash = path.indexOf('/'); slash > 0; slash = path.indexOf('/', slash + 1))
            expected.insert(path.left(slash));
        expected.insert(path);
    }
    QStringList wanted(expected.begin(), expected.end());
    wanted.sort();
    QCOMPARE(harness::FilesBelow(out), wanted);
    for (const QString& name : recovered) {
        if (!name.endsWith('/'))
            QVERIFY2(harness::ReadFile(out + "/" + name) == harness::ReadFile(source_ + "/" + name),
                     qPrintable(name));
    }
}

void TestRecovery::recovers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("damage"); // "cut" or "zeroed"
    QTest::addColumn<int>("point");      // where the cut falls, in tenths from the first member to the end
    for (const QString kind : {"infozip", "pkzip"}) {
        for (int point = 0; point < 10; ++point)
            QTest::addRow("%s cut at %d/9", qPrintable(kind), point) << kind << "cut" << point;
        QTest::addRow("%s directory zeroed", qPrintable(kind)) << kind << "zeroed" << 0;
    }
    for (const QString kind : {"streamed", "pystreamed"}) {
        QTest::addRow("%s cut", qPrintable(kind)) << kind << "cut" << 5;
        QTest::addRow("%s without its directory", qPrintable(kind)) << kind << "nodir" << 0;
    }
}

void TestRecovery::recovers() {
    QFETCH(QString, kind);
    QFETCH(QString, damage);
    QFETCH(int, point);
    const Layout& layout = layouts_[kind];
    QByteArray bytes = harness::ReadFile(ArchivePath(kind));
    Expected expected;
    int exitCode = 51;
    if (damage == "cut") {
        // from inside the first member's data (point 0) to one byte before the end record (point 9)
        const qint64 first = layout.members[0].dataStart + 1;
        const qint64 last = layout.endRecord - 1;
        const qint64 cut = first + (last - first) * point / 9;
        bytes.truncate(cut);
        expected = ExpectedFor(layout, cut);
    } else if (damage == "nodir") {
        bytes.truncate(layout.directory);
        expected = ExpectedFor(layout, layout.directory);
    } else {
        bytes.replace(layout.directory, layout.endRecord - layout.directory,
                      QByteArray(layout.endRecord - layout.directory, '\0'));
        expected = ExpectedFor(layout, layout.directory);
        exitCode = 3;
    }
    QVERIFY(expected.found > 0);
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.zip");
    harness::WriteFile(damaged, bytes);

    const QString out = dir.filePath("out");
    const RunResult run = harness::Run(harness::Tool("pkunzip"), {"-d", damaged, out + "/"}, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(
        LastLine(run.err),
        QString("pkunzip: %1 of %2 members recovered").arg(expected.recovered.size()).arg(expected.found));
    CheckTree(out, expected.recovered);

    // The window's listing: the lines offered are the members recovered; the rest are marked.
    const ZipListing listing = WalkZipDirectory(damaged);
    ContentsListBox view;
    view.appendEntries(listing.entries);
    view.selectAll();
    const QStringList names = listing.names();
    QStringList offered, marked;
    for (int row = 0; row < view.count(); ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        const bool selectable = view.model()->flags(index) & Qt::ItemIsSelectable;
        QCOMPARE(view.selectionModel()->isSelected(index), selectable);
        QCOMPARE(view.lineText(row).endsWith(ListingModel::DamagedMark()), !selectable);
        QCOMPARE(listing.damaged.contains(row), !selectable);
        (selectable ? offered : marked).append(names[row]);
    }
    QStringList recovered = expected.recovered;
    for (QString& name : recovered)
        name = name.toLower();
    QCOMPARE(offered, recovered);
    QCOMPARE(offered.size() + marked.size(), expected.found);
}

void TestRecovery::selfExtractorRecovers() {
    QTemporaryDir dir;
    const QString zip = dir.filePath("carried.zip");
    QVERIFY(QFile::copy(ArchivePath("pkzip"), zip));
    QCOMPARE(harness::Run(harness::Tool("zip2exe"), {zip, dir.path()}, dir.path()).exitCode, 0);
    const QString program = dir.filePath("carried.exe");
    const Layout layout = LayoutOf(program);
    QVERIFY(layout.members.size() > 100);
    // cut in the middle of its members, as a broken download leaves it
    const qint64 cut = (layout.members.first().header + layout.directory) / 2;
    QByteArray bytes = harness::ReadFile(program);
    bytes.truncate(cut);
    const QString damaged = dir.filePath("damaged.exe");
    harness::WriteFile(damaged, bytes);
    QVERIFY(QFile::setPermissions(damaged, QFile::permissions(damaged) | QFile::ExeOwner));
    const Expected expected = ExpectedFor(layout, cut);

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    const RunResult run = harness::Run(damaged, {"-d", out}, dir.path());
    QCOMPARE(run.exitCode, 51);
    QCOMPARE(LastLine(run.err), QString("self-extractor: %1 of %2 members recovered")
                                    .arg(expected.recovered.size())
                                    .arg(expected.found));
    CheckTree(out, expected.recovered);
}

namespace {

// A local header and its stored data, with the sizes in the header (or zero, for a streamed one).
QByteArray StoredMember(const QByteArray& name, const QByteArray& data, quint16 flags = 0) {
    QByteArray m("PK\3\4", 4);
    auto put = [&m](quint64 value, int width) {
        for (int i = 0; i < width; ++i)
            m.append(char(value >> (8 * i)));
    };
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    put(10, 2);
    put(flags, 2);
    put(0, 2);
    put(0, 4);
    put(crc, 4);
    put(quint64(data.size()), 4);
    put(quint64(data.size()), 4);
    put(quint64(name.size()), 2);
    put(0, 2);
    return m + name + data;
}

} // namespace

void TestRecovery::hostileScan_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("files"); // what the recovery leaves in the output directory
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<int>("exitCode");
    // a zipfile stored whole in a cut zipfile: its headers are data, never members of their own
    const QByteArray inner = harness::ReadFile(ArchivePath("infozip")).left(20000);
    const QByteArray nested = StoredMember("inner.zip", inner) + StoredMember("after.txt", "after");
    QTest::newRow("a zipfile stored in a cut one")
        << nested << QStringList{"after.txt", "inner.zip"} << "2 of 2 members recovered" << 51;
    QTest::newRow("a name climbing out") << StoredMember("../escaped.txt", "x") + StoredMember("ok.txt", "ok")
                                         << QStringList{"ok.txt"} << "1 of 2 members recovered" << 51;
    // libzip refuses a whole directory for one name marked UTF-8 that is not: only that one is lost
    QTest::newRow("a name marked UTF-8 that is not")
        << StoredMember("bad\x01\xff.txt", "x", 1 << 11) + StoredMember("ok.txt", "ok")
        << QStringList{"ok.txt"} << "1 of 2 members recovered" << 51;
    QByteArray bad = StoredMember("bad.txt", "the data as stored") + StoredMember("good.txt", "good");
    bad[30 + 7 + 2] = 'X'; // its CRC no longer matches
    QTest::newRow("a member whose data is damaged")
        << bad << QStringList{"good.txt"} << "1 of 2 members recovered" << 51;
}

void TestRecovery::hostileScan() {
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, files);
    QFETCH(QString, lastLine);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    harness::WriteFile(dir.filePath("hostile.zip"), archive);
    const QString out = dir.filePath("out");
    const RunResult run = harness::Run(harness::Tool("pkunzip"), {"hostile.zip", out + "/"}, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(LastLine(run.err), "pkunzip: " + lastLine);
    QCOMPARE(harness::FilesBelow(out), files);
    QCOMPARE(harness::FilesBelow(dir.path()).filter("escaped").size(), 0);
    if (files.contains("inner.zip"))
        QCOMPARE(harness::ReadFile(out + "/inner.zip"),
                 harness::ReadFile(ArchivePath("infozip")).left(20000));
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
