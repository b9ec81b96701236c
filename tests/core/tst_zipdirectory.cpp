// SPDX-License-Identifier: GPL-3.0-or-later
// The ZIP directory reader: the listing of archives built byte by byte (to hit
// each rule and each kind of damage exactly), and of archives written by
// Info-ZIP zip and Python's zipfile, compared with what zipinfo and zipfile
// report for them.

#include "modules/ZipDirectory.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds ZIP archives in memory from Member records, walks them with WalkZipBytes or
// WalkZipDirectory, and compares the resulting ZipListing with expected rows. The Put functions
// append integers lowest byte first, as ZIP stores them, so the order of calls in BuildZip is the
// order of the fields in the record. Line formats an expected row, both for the hand-written
// tables and for rows rebuilt from Python's report. Tests share no state: those that need files
// make their own temporary directory. The tests on real files also need mkfifo, sh, zip, unzip,
// zipinfo and python3 to be installed.
void Put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
// The low half goes first, so 0x04034B50 would come out as the bytes 50 4B 03 04.
void Put32(QByteArray& out, quint32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(QByteArray& out, quint64 v) {
    Put32(out, quint32(v));
    Put32(out, quint32(v >> 32));
}

// How the sizes follow the data when the local header leaves them zero: not at all, after a
// PK\x07\x08 signature, or bare. ZIP makes that signature optional, so a reader has to cope with
// both forms.
enum class Descriptor { None, Signed, Unsigned };

// One member as a test writes it; the declared sizes default to the data's.
struct Member {
    // The default date and time are the same as Line's defaults, so a row that leaves both out
    // still matches.
    Member(QByteArray n, QByteArray d = {}, quint16 dosDate = 0x1E6F, quint16 dosTime = 0x72C3, quint16 f = 0)
        : name(std::move(n)), data(std::move(d)), date(dosDate), time(dosTime), flags(f) {}
    QByteArray name;
    QByteArray data;
    quint16 date; // 0x1E6F: 03/15/1995
    quint16 time; // 0x72C3: 14:22:06
    quint16 flags;
    // A negative value means the real data size. Any other value is cut to 32 bits and also goes
    // into the central directory and the descriptor; the compressed size is still taken from the
    // data.
    qint64 declaredSize = -1;                 // uncompressed size in the local header
    Descriptor descriptor = Descriptor::None; // sizes deferred: zero in the local header
    // Goes into the local header only; the central record declares an extra length of zero.
    QByteArray localExtra;
};

struct Layout {
    bool zip64End = false; // a zip64 end record and locator before the end record
    bool end = true;
};

// A stored archive: local entries, central directory, (zip64 end,) end record.
QByteArray BuildZip(const QList<Member>& members, const QByteArray& comment = {}, Layout layout = {}) {
    // Central records are gathered in their own buffer while the local entries are written, since
    // each needs its entry's offset but must come after the last entry.
    QByteArray out, central;
    for (const Member& m : members) {
        // Taken before the signature is appended, so it points at the entry's first byte, as the
        // central record requires.
        const quint32 offset = quint32(out.size());
        const quint32 size = m.declaredSize >= 0 ? quint32(m.declaredSize) : quint32(m.data.size());
        const bool deferred = m.descriptor != Descriptor::None;
        // Flag bit 3 (value 8) tells a reader that the local CRC and sizes are not final and that
        // a descriptor follows the data.
        const quint16 flags = m.flags | (deferred ? 8 : 0);
        out += "PK\x03\x04";
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, 0);
        Put16(out, m.time);
        Put16(out, m.date);
        // The CRC is written as zero here, in the descriptor and in the central record, so these
        // archives suit a listing but not an extraction that verifies data.
        Put32(out, 0);
        // The compressed size is the one that tells where the next entry starts, so it stays true
        // even when declaredSize makes the uncompressed size differ.
        Put32(out, deferred ? 0 : quint32(m.data.size()));
        Put32(out, deferred ? 0 : size);
        Put16(out, quint32(m.name.size()));
        Put16(out, quint32(m.localExtra.size()));
        out += m.name + m.localExtra + m.data;
        if (m.descriptor == Descriptor::Signed)
            out += "PK\x07\x08";
        if (deferred) {
            // CRC, compressed size and uncompressed size, four bytes each: the descriptor takes 12
            // bytes bare and 16 with its signature.
            Put32(out, 0);
            Put32(out, quint32(m.data.size()));
            Put32(out, size);
        }
        central += "PK\x01\x02";
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, 0);
        Put16(central, m.time);
        Put16(central, m.date);
        Put32(central, 0);
        Put32(central, quint32(m.data.size()));
        Put32(central, size);
        Put16(central, quint32(m.name.size()));
        // Extra length, comment length, disk number and internal attributes, followed by the
        // 32-bit external attributes, are zero. They must still be written, or the offset and the
        // name would be read from the wrong place.
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += m.name;
    }
    const quint32 cdOffset = quint32(out.size());
    out += central;
    if (layout.zip64End) {
        const quint32 z64 = quint32(out.size());
        out += "PK\x06\x06";
        // The record's own length leaves out the signature and this field: 2 + 2 + 4 + 4 bytes and
        // four 8-byte values make 44.
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, members.size());
        Put64(out, members.size());
        Put64(out, central.size());
        Put64(out, cdOffset);
        out += "PK\x06\x07";
        Put32(out, 0);
        // The locator points at the zip64 end record, not at the central directory; around it
        // stand the disk number 0 and the disk count 1.
        Put64(out, z64);
        Put32(out, 1);
    }
    if (layout.end) {
        out += "PK\x05\x06";
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, quint32(members.size()));
        Put16(out, quint32(members.size()));
        Put32(out, quint32(central.size()));
        Put32(out, cdOffset);
        // These two bytes stand directly before the comment, which is what lets a test damage the
        // length by counting back from the end.
        Put16(out, quint32(comment.size()));
        out += comment;
    }
    return out;
}

// The size has a space before it as well as a tab, and three spaces part date and time. Code that
// splits such a row must trim the size.
QString Line(const QString& display, const QString& size, const QString& date = "03/15/1995",
             const QString& time = "14:22:06") {
    return display + "\t " + size + "\t" + date + "   " + time;
}

// Field id 1 and a data length of 16, for two 8-byte values. The uncompressed size comes first,
// the reverse of the order in the headers.
QByteArray Zip64Extra(quint64 uncompressed, quint64 compressed) {
    QByteArray e;
    Put16(e, 1);
    Put16(e, 16);
    Put64(e, uncompressed);
    Put64(e, compressed);
    return e;
}

using harness::Run;

// What Python's zipfile sees: one "name TAB size TAB MM/DD/YYYY   HH:MM:SS" a
// member, then the comment (as bytes in hex) on the last line.
const char* kZipfileReport = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for i in z.infolist():
    y, mo, d, h, mi, s = i.date_time
    print('%s\t%d\t%02d/%02d/%04d   %02d:%02d:%02d' % (i.filename, i.file_size, mo, d, y, h, mi, s))
print('comment:' + z.comment.hex())
)";

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row.
class TestZipDirectory : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();

    void walk_data();
    void walk();
    void storedNamesAreWhatPkunzipMatches();

    void pathReadsLikeBytes();
    void pathsThatAreNoArchive();

    void writtenByOtherTools_data();
    void writtenByOtherTools();
};

// Each word is formatted both as a date and as a time, so a row's time is that of the same bits.
// 0x1E6F as a date is year 15 + 1980, month 3, day 15; as a time it is hour 3, minute 51 and 15 *
// 2 = 30 seconds.
void TestZipDirectory::fields_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("zero") << 0x0000 << "00/00/1980"
                          << "00:00:00";
    QTest::newRow("15 March 1995, 14:22:06") << 0x1E6F << "03/15/1995"
                                             << "03:51:30";
    QTest::newRow("2A6F") << 0x2A6F << "03/15/2001"
                          << "05:19:30";
    // Values outside the calendar or the clock are printed as they stand: the low bits of 0xFF9F
    // give minute 60 and second 31 * 2 = 62.
    QTest::newRow("last day, top bits") << 0xFF9F << "12/31/2107"
                                        << "31:60:62";
    QTest::newRow("time 72C3") << 0x72C3 << "06/03/2037"
                               << "14:22:06";
    QTest::newRow("month 13 and day 0 unchecked") << (13 << 5) << "13/00/1980"
                                                  << "00:13:00";
}

void TestZipDirectory::fields() {
    QFETCH(int, word);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(FormatDosDate(quint16(word)), date);
    QCOMPARE(FormatDosTime(quint16(word)), time);
    // The two FF bytes after the word show that WordFromBytes reads no further than two bytes, and
    // that DwordFromBytes puts the later bytes in the upper half.
    const uchar bytes[4] = {uchar(word & 0xFF), uchar(word >> 8), 0xFF, 0xFF};
    QCOMPARE(WordFromBytes(bytes), quint16(word));
    QCOMPARE(DwordFromBytes(bytes), 0xFFFF0000u | quint32(word));
}

// The lines column holds display rows, the names column full paths. A damaged archive is expected
// to keep the entries reached before the damage, with commentFound false and an empty comment.
void TestZipDirectory::walk_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("commentFound");
    QTest::addColumn<QString>("comment");

    const QByteArray kb(1234, 'x');
    const QList<Member> two{{"README.TXT", kb}, {"DOCS/SUB/A.TXT", "abc"}};
    // The display name drops the directories but keeps the last slash: docs/sub/a.txt is shown as
    // /a.txt, while a name without a slash is shown whole.
    const QStringList twoLines{Line("readme.txt", "1234"), Line("/a.txt", "3")};
    const QStringList twoNames{"readme.txt", "docs/sub/a.txt"};

    QTest::newRow("names with and without directories, no comment")
        << BuildZip(two) << twoLines << twoNames << true << "";
    QTest::newRow("comment with a line break")
        << BuildZip(two, "first\r\nsecond") << twoLines << twoNames << true << "first\r\nsecond";
    // A name that ends in a slash is shown as the slash alone, and an empty name still gives a
    // row. A backslash does not count as a separator, so that name stays whole.
    QTest::newRow("directory entry, zero-length name, backslash")
        << BuildZip({{"DOCS/", ""}, {"", "12345"}, {"DIR\\FILE.TXT", "z"}})
        << QStringList{Line("/", "0"), Line("", "5"), Line("dir\\file.txt", "1")}
        << QStringList{"docs/", "", "dir\\file.txt"} << true << "";
    QTest::newRow("dates and times of the header")
        << BuildZip({{"a", "", 0, 0}, {"b", "", 0x2A6F, 0x72C3}, {"c", "", 0xFF9F, 0}})
        << QStringList{Line("a", "0", "00/00/1980", "00:00:00"), Line("b", "0", "03/15/2001"),
                       Line("c", "0", "12/31/2107", "00:00:00")}
        << QStringList{"a", "b", "c"} << true << "";
    {
        // The compressed size is still 1, so the walk finds the next entry although the declared
        // size is far larger than the archive.
        Member huge{"BIG", "x"};
        huge.declaredSize = 0xFFFFFFFFll; // no zip64 field: the value itself
        QTest::newRow("size FFFFFFFF")
            << BuildZip({huge, {"next", ""}}) << QStringList{Line("big", "4294967295"), Line("next", "0")}
            << QStringList{"big", "next"} << true << "";
    }
    {
        // The damaged archives below are cut or patched copies of this one. Its comment shows
        // whether the walk reached an intact end record.
        const QByteArray whole = BuildZip(two, "lost");
        const qsizetype cd = whole.indexOf("PK\x01\x02");
        QTest::newRow("truncated in the central directory")
            << whole.left(cd + 20) << twoLines << twoNames << false << "";
        // Ten bytes into the end record: the signature is there, but the rest of the fixed fields
        // is not.
        QTest::newRow("truncated before the end record")
            << whole.left(whole.indexOf("PK\x05\x06") + 10) << twoLines << twoNames << false << "";
        // The search starts at 4 to pass the first header's own signature. Twenty bytes further on
        // is still inside the 30-byte fixed part, so the second entry is not listed.
        const qsizetype second = whole.indexOf("PK\x03\x04", 4);
        QTest::newRow("truncated in the second header")
            << whole.left(second + 20) << twoLines.mid(0, 1) << twoNames.mid(0, 1) << false << "";
        // Cuts the last 100 of the first entry's 1234 data bytes. Its header and name are whole,
        // so it is listed, but nothing can follow.
        QTest::newRow("data running past the end")
            << whole.left(second - 100) << twoLines.mid(0, 1) << twoNames.mid(0, 1) << false << "";
        QByteArray longName = whole;
        // Bytes 26 and 27 of a local header hold the name length. FFFF asks for 65535 bytes, more
        // than the archive has, so not even the first entry is listed.
        longName[26] = char(0xFF);
        longName[27] = char(0xFF); // the first name runs past the end
        QTest::newRow("name length past the end")
            << longName << QStringList() << QStringList() << false << "";
        QByteArray longComment = whole;
        // Six back from the end, before the four bytes of "lost", is the low byte of the comment
        // length. It turns 4 into 255.
        longComment[longComment.size() - 6] = char(0xFF);
        QTest::newRow("comment length past the end") << longComment << twoLines << twoNames << false << "";
        QByteArray gap = whole;
        // The comment is lost although the end record is intact: it has to follow the directory
        // directly and is not searched for from the end of the file.
        gap.insert(gap.indexOf("PK\x05\x06"), "junk");
        QTest::newRow("something between directory and end record")
            << gap << twoLines << twoNames << false << "";
        // The walk begins at the first byte, so an archive with something in front of its first
        // local header lists nothing.
        QTest::newRow("self-extractor")
            << QByteArray("MZ\x90\x00stub") + whole << QStringList() << QStringList() << false << "";
        // Without a local entry in front, the end record is not read either, and its comment
        // counts as not found.
        QTest::newRow("empty archive: only an end record")
            << BuildZip({}, "note") << QStringList() << QStringList() << false << "";
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << false << "";
        QTest::newRow("a signature cut short")
            << QByteArray("PK\x03") << QStringList() << QStringList() << false << "";
    }
    QTest::newRow("zip64 end record and locator stepped over")
        << BuildZip(two, "z64", {true, true}) << twoLines << twoNames << true << "z64";
    {
        // Both local headers give zero sizes, so taking them at their word would show 0 and look
        // for the next header inside the data. One descriptor of each form follows, then a plain
        // entry to prove that the walk is back in step.
        Member streamed{"S1.TXT", QByteArray(700, 's')};
        streamed.descriptor = Descriptor::Signed;
        Member bare{"S2.TXT", "tail"};
        bare.descriptor = Descriptor::Unsigned;
        QTest::newRow("sizes in data descriptors, with and without signature")
            << BuildZip({streamed, bare, {"PLAIN", "p"}}, "after")
            << QStringList{Line("s1.txt", "700"), Line("s2.txt", "4"), Line("plain", "1")}
            << QStringList{"s1.txt", "s2.txt", "plain"} << true << "after";
        // BuildZip keeps the descriptor's sizes at four bytes even with a zip64 end record, so
        // that record must not be taken as a sign of 8-byte sizes.
        QTest::newRow("deferred sizes, zip64 end record")
            << BuildZip({streamed, bare}, "c", {true, true})
            << QStringList{Line("s1.txt", "700"), Line("s2.txt", "4")} << QStringList{"s1.txt", "s2.txt"}
            << true << "c";
    }
    {
        // 5000000000 does not fit in 32 bits, so the expected row can come only from the extra
        // field. The compressed size of 1 beside it leads to the next entry.
        Member big{"HUGE.BIN", "d"};
        big.declaredSize = 0xFFFFFFFFll;
        big.localExtra = Zip64Extra(5000000000ull, 1);
        // Offset 18 in the first local header is the compressed size. FFFFFFFF there sends the
        // reader to the extra field, while the central record keeps its 1.
        QByteArray archive = BuildZip({big, {"after", ""}});
        // The compressed size, too, stands in the zip64 field.
        archive[18] = archive[19] = archive[20] = archive[21] = char(0xFF);
        QTest::newRow("sizes in a zip64 field")
            << archive << QStringList{Line("huge.bin", "5000000000"), Line("after", "0")}
            << QStringList{"huge.bin", "after"} << true << "";
    }
    // The first name is not valid UTF-8 and is read as code page 437, where 81 is ü and 9A is Ü;
    // the Ü stays, being outside A..Z. The second has flag bit 11, which marks UTF-8. The third
    // lacks the flag but is valid UTF-8 and is read as such. The first literal is split because B
    // and E would otherwise continue the hex escape.
    QTest::newRow("code page 437 and UTF-8 names, lower-casing A..Z only")
        << BuildZip({{"\x81"
                      "BER\x9A.TXT",
                      ""},
                     {"\xC3\x84PFEL.TXT", "", 0x1E6F, 0x72C3, 1 << 11},
                     {"\xC3\x89T\xC3\x89", ""}})
        << QStringList{Line(u"überÜ.txt"_qs, "0"), Line(u"Äpfel.txt"_qs, "0"), Line(u"ÉtÉ"_qs, "0")}
        << QStringList{u"überÜ.txt"_qs, u"Äpfel.txt"_qs, u"ÉtÉ"_qs} << true << "";
}

void TestZipDirectory::walk() {
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(bool, commentFound);
    QFETCH(QString, comment);
    const ZipListing listing = WalkZipBytes(archive);
    QCOMPARE(listing.lines(), lines);
    QCOMPARE(listing.names(), names);
    // Only the count is compared, since stored names are raw bytes and may differ from the decoded
    // ones; their content has its own test.
    QCOMPARE(listing.storedNames().size(), names.size());
    QCOMPARE(listing.commentFound, commentFound);
    QCOMPARE(listing.comment, comment);
}

void TestZipDirectory::storedNamesAreWhatPkunzipMatches() {
    const ZipListing listing = WalkZipBytes(BuildZip({{"\x81"
                                                       "BER.TXT",
                                                       ""},
                                                      {"DIR/\xC3\x84.TXT", ""}}));
    // The bytes come back undecoded, with only A..Z lower-cased: 81 stays 81 and is not turned
    // into ü.
    QCOMPARE(listing.storedNames(), (QList<QByteArray>{"\x81"
                                                       "ber.txt",
                                                       "dir/\xC3\x84.txt"}));
}

void TestZipDirectory::pathReadsLikeBytes() {
    QTemporaryDir dir;
    // Names and data spread over more than the reader's buffer.
    QList<Member> members;
    // Data sizes run from 0 to 299 * 37 = 11063 bytes, about 1.6 million in all, so headers and
    // names fall at many different offsets in the file.
    for (int i = 0; i < 300; ++i)
        members.append(Member(QByteArray("DIR/MEMBER") + QByteArray::number(i) + QByteArray(200, 'N'),
                              QByteArray(i * 37, char(i))));
    const QByteArray archive = BuildZip(members, "path");
    QFile f(dir.filePath("A.ZIP"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(archive);
    // Closing flushes what is still buffered; the walk opens the file by name and could otherwise
    // see it cut short.
    f.close();
    const ZipListing fromFile = WalkZipDirectory(f.fileName());
    const ZipListing fromBytes = WalkZipBytes(archive);
    // Checked first, so that two empty listings cannot pass as equal.
    QCOMPARE(fromFile.lines().size(), 300);
    QCOMPARE(fromFile.lines(), fromBytes.lines());
    QCOMPARE(fromFile.names(), fromBytes.names());
    QCOMPARE(fromFile.comment, QString("path"));
}

void TestZipDirectory::pathsThatAreNoArchive() {
    QTemporaryDir dir;
    // Opening a pipe with no writer for reading would normally block, so a reader that does not
    // guard against it hangs here instead of failing.
    QVERIFY(QProcess::execute("mkfifo", {dir.filePath("fifo.zip")}) == 0);
    for (const QString& path : {dir.filePath("missing.zip"), dir.path(), dir.filePath("fifo.zip")}) {
        const ZipListing listing = WalkZipDirectory(path);
        QVERIFY2(listing.lines().isEmpty() && !listing.commentFound, qPrintable(path));
    }
}

void TestZipDirectory::writtenByOtherTools_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("comment");

    // Python writers: argv[1] the archive (or "-" for an unseekable stream).
    const QString write = R"(
import sys, zipfile
comp = zipfile.ZIP_DEFLATED
z64 = '64' in sys.argv[2]
out = sys.stdout.buffer if sys.argv[1] == '-' else open(sys.argv[1], 'wb')
with zipfile.ZipFile(out, 'w', comp) as z:
    z.comment = b'written by zipfile'
    z.writestr('Top.TXT', b'top ' * 300)
    z.writestr('dir/', b'')
    z.writestr(zipfile.ZipInfo('dir/Sub File.bin', (2001, 3, 15, 14, 22, 6)), bytes(range(256)) * 200)
    with z.open('dir/big.dat', 'w', force_zip64=z64) as m:
        for i in range(64):
            m.write(bytes([i]) * 4096)
    z.writestr('caf\u00e9/\u00c4rger.txt', b'utf-8 flagged')
)";
    // With -z zip reads the comment from standard input; the line break that printf adds is not
    // part of the expected comment.
    QTest::newRow("zip -r with -z comment")
        << "sh" << QStringList{"-c", "printf 'zip comment\\n' | zip -q -r -z out.zip src"} << "zip comment";
    // The password is the one the unzip check passes later. Encryption covers the data, so names
    // and sizes can still be listed.
    QTest::newRow("zip -e") << "zip" << QStringList{"-q", "-r", "-P", "secret", "out.zip", "src"} << "";
    QTest::newRow("zip -fz") << "zip" << QStringList{"-q", "-r", "-fz", "out.zip", "src"} << "";
    // Writing through a pipe keeps zip from going back to fill in the local headers, so the sizes
    // come after the data.
    QTest::newRow("zip to a stream (descriptors)")
        << "sh" << QStringList{"-c", "zip -q -r - src | cat > out.zip"} << "";
    // The script reads argv[2] to choose zip64, so an argument must be there even when it is
    // empty.
    QTest::newRow("zipfile to a file")
        << "python3" << QStringList{"-c", write, "out.zip", ""} << "written by zipfile";
    // The argument after the command text becomes $0 in the shell, which passes the script on
    // without another layer of quoting.
    QTest::newRow("zipfile to a stream")
        << "sh" << QStringList{"-c", "python3 -c \"$0\" - x | cat > out.zip", write} << "written by zipfile";
    QTest::newRow("zipfile zip64 to a stream")
        << "sh" << QStringList{"-c", "python3 -c \"$0\" - 64 | cat > out.zip", write} << "written by zipfile";
    QTest::newRow("zipfile zip64 to a file")
        << "python3" << QStringList{"-c", write, "out.zip", "64"} << "written by zipfile";
}

// Takes the expected rows from other programs' reading of the same archive, not from fixed text.
// Both the order and the content of the entries must agree.
void TestZipDirectory::writtenByOtherTools() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, comment);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src/Sub Dir");
    QDir(dir.path()).mkpath("src/empty");
    const QList<QPair<QString, QByteArray>> files{
        {"src/a.txt", "alpha\n"}, {"src/Sub Dir/B.TXT", QByteArray(100000, 'b')}, {"src/zero", ""}};
    // Each file is closed at the end of its turn, so its content is on disk before the archiver
    // runs.
    for (const auto& [name, data] : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const RunResult made = Run(program, args, dir.path());
    QCOMPARE(made.exitCode, 0);
    const QString zip = dir.filePath("out.zip");
    // Tests the archive with unzip first, so that a broken archive is not mistaken for an error in
    // the listing.
    QCOMPARE(Run("unzip", {"-tqq", "-P", "secret", zip}).exitCode, 0);

    const ZipListing listing = WalkZipDirectory(zip);

    // zipfile's view, lower-cased as the listing is.
    const RunResult report = Run("python3", {"-c", kZipfileReport, zip});
    QCOMPARE(report.exitCode, 0);
    QStringList expected = QString::fromUtf8(report.out).split('\n', Qt::SkipEmptyParts);
    // The comment row is never empty, as it keeps its prefix even without a comment. Skipping
    // empty parts therefore leaves it last, and it must be taken off before the rest are read as
    // members.
    const QString commentHex = expected.takeLast();
    QCOMPARE("comment:" + listing.comment.toUtf8().toHex(), commentHex.toLatin1());
    QVERIFY(listing.commentFound);
    QCOMPARE(listing.comment, comment);
    QStringList lines;
    for (const QString& row : expected) {
        const QStringList f = row.split('\t');
        QString name = f[0];
        // Only A..Z, as in the listing; toLower on the whole name would also change Ä and break
        // the comparison.
        for (QChar& c : name)
            c = (c >= 'A' && c <= 'Z') ? c.toLower() : c;
        // The third field is the date in 10 characters, three spaces, then the time from position
        // 13.
        lines.append(Line(DisplayName(name), f[1], f[2].left(10), f[2].mid(13)));
    }
    QCOMPARE(listing.lines(), lines);

    // zipinfo's names and sizes.
    const RunResult info = Run("zipinfo", {"-s", zip});
    QCOMPARE(info.exitCode, 0);
    // Ten permission characters, version, system, size, two type columns, date and time, then the
    // name. A single space is matched before the name and the rest is taken whole, so names with
    // spaces survive; lines of another shape are skipped.
    static const QRegularExpression row(R"(^\S{10}\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s+\S+\s(.*)$)");
    QStringList infoRows, ourRows;
    for (const QString& text : QString::fromUtf8(info.out).split('\n')) {
        const QRegularExpressionMatch m = row.match(text);
        if (m.hasMatch())
            infoRows.append(m.captured(2).toLower() + " " + m.captured(1));
    }
    // Both sides are lower-cased in full here, because zipinfo keeps the stored case while the
    // listing changes only A..Z. The size is the second tab field, without its leading space.
    for (int i = 0; i < listing.names().size(); ++i)
        ourRows.append(listing.names()[i].toLower() + " " + listing.lines()[i].section('\t', 1, 1).trimmed());
    QCOMPARE(ourRows, infoRows);
    // The Python script writes five members and the source tree gives zip at least as many, so a
    // comparison of empty lists cannot pass.
    QVERIFY(listing.lines().size() >= 5);
}

// Runs with a core application only, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestZipDirectory)
#include "tst_zipdirectory.moc"
