// SPDX-License-Identifier: GPL-3.0-or-later
// Files deflated block by block on several processors: the joined stream is one valid deflate stream
// for every reader, whatever the block boundaries and the number of processors.
#include "DeflateJoin.h"
#include "ParallelDeflater.h"
#include "ToolHarness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <libdeflate.h>
#include <zlib.h>

using namespace harness;

namespace {

constexpr int kBlock = static_cast<int>(ParallelDeflater::kBlockSize);

// Runs of words and runs of noise, so that block boundaries fall inside Huffman-coded blocks as well
// as inside blocks the compressor had to store.
QByteArray MixedData(int size, uint32_t seed) {
    static const char* const kWords[] = {"deflate ", "block ",  "stream ",  "member ", "archive ",
                                         "worker ",  "window ", "joined\n", "the ",    "of "};
    QByteArray data;
    data.reserve(size);
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    while (data.size() < size) {
        const bool noise = next() % 4 == 0;
        const int run = 1000 + static_cast<int>(next() % 60000);
        for (int i = 0; i < run && data.size() < size; ++i) {
            if (noise)
                data.append(static_cast<char>(next() & 0xff));
            else
                data.append(kWords[next() % 10]);
        }
    }
    data.truncate(size);
    return data;
}

QByteArray Inflate(const QByteArray& stream, int expected, bool& ended) {
    QByteArray out(expected + 1, '\0');
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    out.truncate(static_cast<int>(z.total_out));
    inflateEnd(&z);
    return out;
}

// One complete raw deflate stream of `piece`, made by zlib with the given level and strategy, or by
// libdeflate when `libdeflateLevel` is set.
std::vector<uint8_t> Deflated(const QByteArray& piece, int level, int strategy, int libdeflateLevel) {
    const auto* in = reinterpret_cast<const uint8_t*>(piece.constData());
    if (libdeflateLevel > 0) {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(libdeflateLevel);
        std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor, piece.size()));
        out.resize(libdeflate_deflate_compress(compressor, in, piece.size(), out.data(), out.size()));
        libdeflate_free_compressor(compressor);
        return out;
    }
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(piece.size())) + 16);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(piece.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

QString ZipInfoScript() {
    // name, CRC, sizes and data of every member, and whether every CRC checks out
    return "import sys, zipfile, hashlib\n"
           "z = zipfile.ZipFile(sys.argv[1])\n"
           "pw = __import__('os').environ.get('PW')\n"
           "if pw: z.setpassword(pw.encode())\n"
           "for i in z.infolist():\n"
           "    d = z.read(i)\n"
           "    print(i.filename, i.CRC, i.file_size, i.compress_size, hashlib.sha256(d).hexdigest())\n"
           "print('bad:', z.testzip())\n";
}

} // namespace

class TestBlockDeflate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void joinedPiecesAreOneStream_data();
    void joinedPiecesAreOneStream();
    void notAStreamIsLeftAlone();
    void largeFileRoundTrips_data();
    void largeFileRoundTrips();
    void oneProcessorWritesTheSameZipfile();
};

void TestBlockDeflate::initTestCase() {
    for (const char* client : {"unzip", "python3", "taskset"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
    QVERIFY(QFileInfo(Tool("pkunzip")).isExecutable());
}

void TestBlockDeflate::joinedPiecesAreOneStream_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("libdeflateLevel");
    QTest::newRow("fixed Huffman codes") << 6 << int(Z_FIXED) << 0;
    QTest::newRow("dynamic Huffman codes") << 9 << int(Z_DEFAULT_STRATEGY) << 0;
    QTest::newRow("Huffman codes only") << 6 << int(Z_HUFFMAN_ONLY) << 0;
    QTest::newRow("stored blocks") << 0 << int(Z_DEFAULT_STRATEGY) << 0;
    QTest::newRow("libdeflate hash chains") << 0 << 0 << 9;
    QTest::newRow("libdeflate best parse") << 0 << 0 << 10;
}

// Pieces of many lengths, so that the last code of a piece ends at every bit of a byte.
void TestBlockDeflate::joinedPiecesAreOneStream() {
    QFETCH(int, level);
    QFETCH(int, strategy);
    QFETCH(int, libdeflateLevel);
    for (int length : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 70000, 200000}) {
        const QByteArray first = MixedData(length, 1u + static_cast<uint32_t>(length));
        const QByteArray second = MixedData(length / 2 + 7, 2u + static_cast<uint32_t>(length));
        const QByteArray last = MixedData(300, 3);
        std::vector<uint8_t> joined = Deflated(first, level, strategy, libdeflateLevel);
        QVERIFY(deflatejoin::MakeNonFinal(joined));
        std::vector<uint8_t> middle = Deflated(second, level, strategy, libdeflateLevel);
        QVERIFY(deflatejoin::MakeNonFinal(middle));
        joined.insert(joined.end(), middle.begin(), middle.end());
        const std::vector<uint8_t> end = Deflated(last, level, strategy, libdeflateLevel);
        joined.insert(joined.end(), end.begin(), end.end());

        const QByteArray whole = first + second + last;
        bool ended = false;
        const QByteArray inflated =
            Inflate(QByteArray(reinterpret_cast<const char*>(joined.data()), static_cast<int>(joined.size())),
                    static_cast<int>(whole.size()), ended);
        QVERIFY2(ended, qPrintable(QString("length %1").arg(length)));
        QVERIFY2(inflated == whole, qPrintable(QString("length %1").arg(length)));
    }
}

void TestBlockDeflate::notAStreamIsLeftAlone() {
    // block type 3 does not exist; a dynamic block cut short; a stored block whose length check fails
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{0x07, 0x00}, std::vector<uint8_t>{0x05, 0xe0},
          std::vector<uint8_t>{0x01, 0x05, 0x00, 0x00, 0x00, 'a'}}) {
        std::vector<uint8_t> copy = bad;
        QVERIFY(!deflatejoin::MakeNonFinal(copy));
        QVERIFY(copy == bad);
    }
    // and the stored fallback is a valid, non-final piece
    const QByteArray data = MixedData(150000, 9);
    std::vector<uint8_t> stored;
    deflatejoin::AppendStoredPiece(stored, reinterpret_cast<const uint8_t*>(data.constData()), data.size());
    stored.insert(stored.end(), {0x03, 0x00}); // an empty final block with fixed codes
    bool ended = false;
    QCOMPARE(
        Inflate(QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<int>(stored.size())),
                data.size(), ended),
        data);
    QVERIFY(ended);
}

void TestBlockDeflate::largeFileRoundTrips_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("several blocks, -ex") << 5 * kBlock + 777 << QStringList{"-ex"} << false;
    QTest::newRow("several blocks, normal") << 5 * kBlock + 777 << QStringList{} << false;
    QTest::newRow("several blocks, -es") << 5 * kBlock + 777 << QStringList{"-es"} << false;
    QTest::newRow("several blocks, code word") << 3 * kBlock + 5 << QStringList{"-ex", "-s"} << true;
    QTest::newRow("exactly two blocks") << 2 * kBlock << QStringList{"-ex"} << false;
    QTest::newRow("one byte past a block") << kBlock + 1 << QStringList{"-ex"} << false;
    QTest::newRow("one byte short of a block") << kBlock - 1 << QStringList{"-ex"} << false;
    QTest::newRow("empty") << 0 << QStringList{"-ex"} << false;
}

void TestBlockDeflate::largeFileRoundTrips() {
    QFETCH(int, size);
    QFETCH(QStringList, options);
    QFETCH(bool, encrypted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray data = MixedData(size, 42);
    WriteFile(dir.filePath("in/big.bin"), data);
    WriteFile(dir.filePath("in/small.txt"), "a small file after the large one\n");
    const QString zip = dir.filePath("B.zip");
    const QString codeWord = encrypted ? NewCodeWord() : QString();

    const RunResult made = Run(Tool("pkzip"), options + QStringList{zip, dir.filePath("in/*.*")}, dir.path(),
                               {}, encrypted ? WithCodeWord(codeWord) : QProcessEnvironment());
    QCOMPARE(made.exitCode, 0);
    QVERIFY(made.out.contains("Adding: big.bin  Deflating ("));

    QVERIFY(UnzipTestPasses(zip, codeWord));
    const RunResult read = Python(ZipInfoScript(), {zip}, codeWord);
    QCOMPARE(read.exitCode, 0);
    QVERIFY2(read.out.endsWith("bad: None\n"), read.out.constData());
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    QVERIFY2(read.out.contains(" " + QByteArray::number(size) + " "), read.out.constData());
    QVERIFY2(read.out.contains(digest), read.out.constData());

    const QStringList unzipArgs =
        encrypted ? QStringList{"-s", zip, dir.filePath("out/")} : QStringList{zip, dir.filePath("out/")};
    const RunResult extracted = Run(Tool("pkunzip"), unzipArgs, dir.path(), {},
                                    encrypted ? WithCodeWord(codeWord) : QProcessEnvironment());
    QCOMPARE(extracted.exitCode, 0);
    QCOMPARE(ReadFile(dir.filePath("out/big.bin")), data);
    QCOMPARE(ReadFile(dir.filePath("out/small.txt")), QByteArray("a small file after the large one\n"));
}

void TestBlockDeflate::oneProcessorWritesTheSameZipfile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath("in/big.bin"), MixedData(9 * kBlock + 3, 7));
    WriteFile(dir.filePath("in/mid.bin"), MixedData(kBlock / 2, 8));
    for (int i = 0; i < 40; ++i)
        WriteFile(dir.filePath(QString("in/sub/f%1.txt").arg(i)), MixedData(100 + 97 * i, 100u + i));
    const QStringList args{"-ex", "", "-rp", dir.filePath("in/*.*")};

    QStringList all = args;
    all[1] = dir.filePath("all.zip");
    QCOMPARE(Run(Tool("pkzip"), all, dir.path()).exitCode, 0);
    QStringList one = args;
    one[1] = dir.filePath("one.zip");
    QCOMPARE(Run(Client("taskset"), QStringList{"-c", "0", Tool("pkzip")} + one, dir.path()).exitCode, 0);

    const RunResult allRead = Python(ZipInfoScript(), {dir.filePath("all.zip")});
    const RunResult oneRead = Python(ZipInfoScript(), {dir.filePath("one.zip")});
    QCOMPARE(allRead.exitCode, 0);
    QVERIFY(allRead.out.endsWith("bad: None\n"));
    QCOMPARE(allRead.out.count('\n'), 43);
    // the same members, data, CRCs and compressed sizes: the blocks do not depend on the processors
    QCOMPARE(oneRead.out, allRead.out);
    QVERIFY(UnzipTestPasses(dir.filePath("one.zip")));
}

QTEST_GUILESS_MAIN(TestBlockDeflate)
#include "tst_blockdeflate.moc"
