// SPDX-License-Identifier: GPL-3.0-or-later
// A zipfile's directory served to libzip in slices: the slices together read exactly as libzip reads
// the whole file, and the pre-check over them refuses what the check over libzip's whole reading
// refuses. Zipfiles libzip would not read so are left to the whole reading.
#include "Handles.h"
#include "MemberRanges.h"
#include "RawZip.h"
#include "SlicedZip.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>
#include <zip.h>

namespace {

// What extraction uses of an entry: its stored name, sizes, CRC, method, time, attributes and data.
QByteArray Describe(zip_t* archive, zip_uint64_t index) {
    zip_stat_t st;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // The raw flag gives the name's bytes as stored, with no conversion to UTF-8, so a name kept
    // in another encoding is compared byte for byte.
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &st) != 0 ||
        zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return "<unreadable>";
    QByteArray data;
    if (tools::ZipFilePtr member{zip_fopen_index(archive, index, 0)}) {
        char buffer[4096];
        for (zip_int64_t got; (got = zip_fread(member.get(), buffer, sizeof buffer)) > 0;)
            data.append(buffer, static_cast<int>(got));
    } else {
        // Tells a member that cannot be opened from an empty one, whose data is the empty string.
        // Its name, sizes and attributes are still compared.
        data = "<no data>";
    }
    return QByteArray(st.name) + ' ' + QByteArray::number(quint64(st.size)) + ' ' +
           QByteArray::number(quint64(st.comp_size)) + ' ' + QByteArray::number(st.crc) + ' ' +
           QByteArray::number(st.comp_method) + ' ' + QByteArray::number(qint64(st.mtime)) + ' ' +
           QByteArray::number(opsys) + ' ' + QByteArray::number(attributes) + ' ' + data.toHex();
}

} // namespace

// Qt Test fills the table from readsAsWhole_data and then runs readsAsWhole once for each row, on
// a zipfile newly built for that row.
class TestSlicedZip : public QObject {
    Q_OBJECT
private slots:
    void readsAsWhole_data();
    void readsAsWhole();
};

void TestSlicedZip::readsAsWhole_data() {
    // Python that writes the zipfile to sys.argv[1].
    QTest::addColumn<QString>("script");
    // The two limits handed to SlicedZip; whichever is reached first closes a slice. Where the
    // byte limit is 16 << 20 the directories stay far below it, so the entry count alone decides.
    QTest::addColumn<int>("sliceEntries");
    QTest::addColumn<int>("sliceBytes");
    QTest::addColumn<int>("slices"); // 0: the zipfile is to be read whole

    // Member i repeats its text i + 1 times, 9 bytes for the first and 63 for the seventh, so
    // members mixed up between slices differ in size as well as in content. Rows append their own
    // ending to this script.
    const QString seven = "z = Zip()\n"
                          "for i in range(7):\n"
                          "    z.add(b'dir/m%d.txt' % i, deflate(b'member %d ' % i * (i + 1)))\n";
    QTest::newRow("seven members, three slices") << seven + "z.save(sys.argv[1])\n" << 3 << (16 << 20) << 3;
    QTest::newRow("one member a slice") << seven + "z.save(sys.argv[1])\n" << 1 << (16 << 20) << 7;
    // A directory record here takes 46 + 10 = 56 bytes. Four slices for seven members means two
    // records (112 bytes) in a slice, so the record that crosses the limit of 100 still belongs to
    // it.
    QTest::newRow("a slice ends at its byte limit") << seven + "z.save(sys.argv[1])\n" << 1000 << 100 << 4;
    QTest::newRow("all in one slice") << seven + "z.save(sys.argv[1])\n" << 65536 << (16 << 20) << 1;
    QTest::newRow("names beyond ASCII, stored members, a comment")
        << "z = Zip()\n"
           "z.add('caf\\u00e9.txt'.encode(), b'stored', method=0, flags=0x800)\n"
           "z.add(b'\\x81ber.txt', deflate(b'cp437'), host=0)\n"
           "z.add(b'sub/', b'', method=0, mode=0o40755)\n"
           "z.add(b'last', deflate(b'x' * 5000))\n"
           "cd = z.directory()\n"
           "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(4, len(cd), len(z.body), b'PK comment'))\n"
        << 3 << (16 << 20) << 2;
    // Lowering the limit to 2 makes Python write the zip64 records for just five members.
    QTest::newRow("zip64 end records (Python's zipfile)")
        << "import zipfile\n"
           "zipfile.ZIP_FILECOUNT_LIMIT = 2\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as f:\n"
           "    for i in range(5):\n"
           "        f.writestr('f%d' % i, 'data %d' % i * 50)\n"
        << 2 << (16 << 20) << 3;
    // 65,537 members leave 1 in the 16-bit count. All of them must still be served: 30,000, 30,000
    // and 5,537.
    QTest::newRow("a count modulo 65,536 in a plain end record")
        << "z = Zip()\n"
           "for i in range(65537):\n"
           "    z.add(b'%d' % i, b'%d' % i, method=0)\n"
           "cd = z.directory()\n"
           "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(1, len(cd), len(z.body)))\n"
        << 30000 << (16 << 20) << 3;
    // The eighth record points at the first member's data again. The two fall into the first and
    // third slices, so the overlap shows only when ranges are compared across slices.
    QTest::newRow("members overlap across slices, refused")
        << seven + "z.central(z.records[0], name=b'again')\nz.save(sys.argv[1])\n"
        << 3 << (16 << 20) << 3;
    QTest::newRow("a member reaching into the directory in the last slice, refused")
        << seven + "e = z.add(b'long', deflate(b'long'), central=False)\n"
                   "z.central(e, comp=e['comp'] + 100)\nz.save(sys.argv[1])\n"
        << 3 << (16 << 20) << 3;
    // Record 4 lies in the second slice (records 3 to 5), and its offset now misses the local
    // header by one byte. Open still succeeds; the refusal comes from the range check.
    QTest::newRow("a header missing in the second slice, refused")
        << seven + "z.records[4]['off'] += 1\nz.save(sys.argv[1])\n"
        << 3 << (16 << 20) << 3;

    // read whole, as before
    QTest::newRow("offsets counted after bytes in front")
        << "z = Zip(front=b'#' * 70)\n"
           "for i in range(4):\n"
           "    z.add(b'm%d' % i, deflate(b'data'))\n"
           "for r in z.records:\n"
           "    r['off'] -= 70\n"
           "cd = z.directory()\n"
           "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(4, len(cd), len(z.body) - 70))\n"
        << 2 << (16 << 20) << 0;
    QTest::newRow("a second end record in the comment")
        << seven + "cd = z.directory()\n"
                   "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(7, len(cd), len(z.body),\n"
                   "                              Zip.end(0, 0, 0)))\n"
        << 3 << (16 << 20) << 0;
    // Skips four records to overwrite the signature of the fifth. Open itself has to turn this
    // file down, so it cannot stop at the first slice.
    QTest::newRow("a damaged record in the second slice")
        << seven + "cd = z.directory()\n"
                   "at = 0\n"
                   "for i in range(4):\n"
                   "    at += 46 + len(z.records[i]['name'])\n"
                   "cd[at:at + 4] = b'XXXX'\n"
                   "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(7, len(cd), len(z.body)))\n"
        << 3 << (16 << 20) << 0;
    // Seven records against a stated 6, which differ even modulo 65,536, unlike the 65,537 members
    // above.
    QTest::newRow("more records than the end record states")
        << seven + "cd = z.directory()\n"
                   "open(sys.argv[1], 'wb').write(z.body + cd + Zip.end(6, len(cd), len(z.body)))\n"
        << 3 << (16 << 20) << 0;
    QTest::newRow("no members") << "Zip().save(sys.argv[1])\n" << 3 << (16 << 20) << 0;
}

void TestSlicedZip::readsAsWhole() {
    QFETCH(QString, script);
    QFETCH(int, sliceEntries);
    QFETCH(int, sliceBytes);
    QFETCH(int, slices);
    QTemporaryDir dir;
    const QString zipPath = dir.filePath("t.zip");
    // A script that fails stops the row here, so it cannot pass for a zipfile that Open declines.
    QCOMPARE(harness::RawZip(script, zipPath).exitCode, 0);
    const std::string path = zipPath.toStdString();

    tools::SlicedZip sliced(static_cast<uint64_t>(sliceEntries), static_cast<uint64_t>(sliceBytes));
    // Rows with 0 slices expect Open to return false, and nothing more is asked of the object
    // after that.
    QCOMPARE(sliced.Open(path), slices > 0);
    if (slices == 0)
        return;
    QCOMPARE(sliced.SliceCount(), static_cast<size_t>(slices));
    int error = 0;
    const tools::ZipPtr whole(zip_open(path.c_str(), ZIP_RDONLY, &error));
    QVERIFY(whole);
    // The whole reading supplies the expected verdict and its wording; a row's "refused" is only a
    // label.
    const tools::RangeCheck wholeCheck = tools::CheckExtractedRanges(path, whole.get());
    QCOMPARE(sliced.Ranges().good, wholeCheck.good);
    QCOMPARE(QString::fromStdString(sliced.Ranges().problem), QString::fromStdString(wholeCheck.problem));

    // every slice in turn, twice: a slice read again reads the same
    for (int round = 0; round < 2; ++round) {
        // Index in the whole archive, carried on from slice to slice: with three entries a slice,
        // entry 0 of the second slice is compared with entry 3.
        zip_uint64_t next = 0;
        for (size_t i = 0; i < sliced.SliceCount(); ++i) {
            const tools::ZipPtr slice = sliced.TakeSlice(i);
            QVERIFY(slice);
            const zip_int64_t count = zip_get_num_entries(slice.get(), 0);
            // An empty slice would otherwise slip through, as the loop below would compare
            // nothing.
            QVERIFY(count > 0);
            for (zip_int64_t k = 0; k < count; ++k, ++next)
                QCOMPARE(Describe(slice.get(), static_cast<zip_uint64_t>(k)), Describe(whole.get(), next));
        }
        // Catches members missing at the end, which the comparisons above cannot notice.
        QCOMPARE(next, static_cast<zip_uint64_t>(zip_get_num_entries(whole.get(), 0)));
    }
}

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSlicedZip)
#include "tst_slicedzip.moc"
