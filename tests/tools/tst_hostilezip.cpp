// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip and the self-extractor on zipfiles built to hurt: zip bombs of each kind and lying sizes.
// Each run has its file size limited to half a megabyte, so a tool that writes a bomb out dies of it.
#include "RawZip.h"
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using namespace harness;

namespace {

// `program` with its arguments, no file of it larger than 512 KiB (dash counts 512-byte blocks).
RunResult RunLimited(const QString& program, const QStringList& args, const QString& workDir) {
    return Run("/bin/sh", QStringList{"-c", "ulimit -f 1024; exec \"$0\" \"$@\"", program} + args, workDir);
}

// Runs pkunzip on the zipfile, or the self-extractor zip2exe makes of it, extracting into `out`;
// what zip2exe answers when it makes none.
RunResult Extract(const TreeFixture& tree, const QString& zip, const QString& runner, const QString& out) {
    if (runner == "pkunzip")
        return RunLimited(Tool("pkunzip"), {zip, "-d", "-o", out + "/"}, tree.Root());
    const RunResult made = Run(Tool("zip2exe"), {zip, tree.Path("arc")}, tree.Root());
    if (made.exitCode != 0)
        return made;
    const QString exe = QFileInfo(zip).path() + "/" + QFileInfo(zip).completeBaseName() + ".exe";
    return RunLimited(exe, {"-d", out, "-o"}, tree.Root());
}

} // namespace

class TestHostileZip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bombsRefused_data();
    void bombsRefused();
    void beyondFreeSpaceOthersExtracted_data();
    void beyondFreeSpaceOthersExtracted();
    void failedMemberLeavesNothing_data();
    void failedMemberLeavesNothing();
    void restoredModesKeepUmask_data();
    void restoredModesKeepUmask();
    void streamedArchivesPass_data();
    void streamedArchivesPass();
};

void TestHostileZip::initTestCase() {
    for (const char* client : {"unzip", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    for (const char* tool : {"pkunzip", "zip2exe", "sfxstub"})
        QVERIFY2(QFileInfo(Tool(tool)).isExecutable(), tool);
}

void TestHostileZip::bombsRefused_data() {
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("script"); // builds the zipfile sys.argv[1]
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QString sharedStream = "z=Zip()\n"
                                 "e=z.add(b'bomb0', deflate(b'\\0'*(4<<20)))\n"
                                 "for i in range(1, 100): z.central(e, name=b'bomb%d' % i)\n"
                                 "z.save(sys.argv[1])\n";
    // the first member, stored, holds the whole record of the second as its data
    const QString coveringData = "inner=Zip()\n"
                                 "b=inner.add(b'inner', deflate(b'\\0'*(4<<20)))\n"
                                 "z=Zip()\n"
                                 "z.add(b'outer', bytes(inner.body), method=0)\n"
                                 "b['off']=len(z.body)-len(inner.body)\n"
                                 "z.central(b)\n"
                                 "z.save(sys.argv[1])\n";
    const QString pastDeclared = "z=Zip()\n"
                                 "z.add(b'big', deflate(b'\\0'*(64<<20)), plain=b'', size=1000, crc=0)\n"
                                 "z.save(sys.argv[1])\n";
    const QString beyondVolume = "z=Zip()\n"
                                 "z.add(b'huge', deflate(bytes(range(256))*400), size=1<<50, zip64=True)\n"
                                 "z.save(sys.argv[1])\n";
    const QString impossibleRatio = "z=Zip()\n"
                                    "z.add(b'dense', deflate(b'\\0'*1000), size=100<<20)\n"
                                    "z.save(sys.argv[1])\n";
    for (const QString& runner : {QString("pkunzip"), QString("self-extractor")}) {
        QTest::addRow("%s: inflates past its declared size", qPrintable(runner))
            << runner << pastDeclared << 2 << QByteArray("more data than its declared size");
        QTest::addRow("%s: declared size beyond the free space", qPrintable(runner))
            << runner << beyondVolume << 50 << QByteArray("disk full");
        QTest::addRow("%s: ratio no compressor reaches", qPrintable(runner))
            << runner << impossibleRatio << 2 << QByteArray("impossible");
        // zip2exe makes no program of what pkunzip refuses (7: can't open the zipfile)
        const int refused = runner == "pkunzip" ? 3 : 7;
        QTest::addRow("%s: entries share one stream", qPrintable(runner))
            << runner << sharedStream << refused << QByteArray("overlap");
        QTest::addRow("%s: data covers the next header", qPrintable(runner))
            << runner << coveringData << refused << QByteArray("overlap");
    }
}

void TestHostileZip::bombsRefused() {
    QFETCH(QString, runner);
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    TreeFixture tree;
    const QString zip = tree.Path("arc/bomb.zip");
    QCOMPARE(RawZip(script, zip).exitCode, 0);
    QVERIFY(QFileInfo(zip).size() < 64 * 1024);
    const RunResult run = Extract(tree, zip, runner, tree.Path("out"));
    QVERIFY2(run.finished, run.err.constData()); // not killed for writing too much
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(FilesBelow(tree.Path("out")), QStringList());
}

void TestHostileZip::beyondFreeSpaceOthersExtracted_data() {
    QTest::addColumn<QString>("runner");
    QTest::newRow("pkunzip") << "pkunzip";
    QTest::newRow("self-extractor") << "self-extractor";
}

// A member declared larger than the free space is refused as disk full; the members after it are still
// extracted, and the run ends as disk full.
void TestHostileZip::beyondFreeSpaceOthersExtracted() {
    QFETCH(QString, runner);
    TreeFixture tree;
    const QString zip = tree.Path("arc/huge.zip");
    QCOMPARE(RawZip("z=Zip()\n"
                    "z.add(b'a.txt', deflate(b'first\\n'))\n"
                    "z.add(b'sub/huge', deflate(bytes(range(256))*400), size=1<<50, zip64=True)\n"
                    "z.add(b'after.txt', deflate(b'after\\n'))\n"
                    "z.add(b'sub/later.txt', deflate(b'later\\n'))\n"
                    "z.save(sys.argv[1])\n",
                    zip)
                 .exitCode,
             0);
    const RunResult run = Extract(tree, zip, runner, tree.Path("out"));
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 50);
    QVERIFY2(run.err.contains("disk full, the member needs more than the free space: sub/huge"),
             run.err.constData());
    QCOMPARE(FilesBelow(tree.Path("out")), (QStringList{"a.txt", "after.txt", "sub", "sub/later.txt"}));
    QCOMPARE(ReadFile(tree.Path("out/after.txt")), QByteArray("after\n"));
    QCOMPARE(ReadFile(tree.Path("out/sub/later.txt")), QByteArray("later\n"));
}

// A member whose data can't be verified leaves nothing, not even the directories made for it; what
// other members put there stays.
void TestHostileZip::failedMemberLeavesNothing_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("wrong code word that passes the header check")
        << "codeword" << QStringList{"sub", "sub/b.txt"} << 1;
    QTest::newRow("CRC error") << "crc" << QStringList{"sub", "sub/b.txt"} << 2;
}

void TestHostileZip::failedMemberLeavesNothing() {
    QFETCH(QString, damage);
    QFETCH(QStringList, left);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QStringList args{zip, "-d", "-s", tree.Path("out")};
    QProcessEnvironment env;
    if (damage == "codeword") {
        // sub/b.txt plainly, sub/deep/a.txt encrypted
        QCOMPARE(Run(Tool("pkzip"), {zip, "-P", "sub/b.txt"}, tree.Path("data")).exitCode, 0);
        const QString code = NewCodeWord();
        QCOMPARE(
            Run(Tool("pkzip"), {zip, "-P", "-s", "sub/deep/a.txt"}, tree.Path("data"), {}, WithCodeWord(code))
                .exitCode,
            0);
        // About one word in 128 passes the one-byte check and fails only later.
        const RunResult found = Python("import sys,zipfile\n"
                                       "z=zipfile.ZipFile(sys.argv[1])\n"
                                       "for i in range(100000):\n"
                                       "    w=('wrong%d' % i).encode()\n"
                                       "    try:\n"
                                       "        z.open('sub/deep/a.txt', pwd=w).read()\n"
                                       "    except RuntimeError:\n"
                                       "        continue\n"
                                       "    except Exception:\n"
                                       "        pass\n"
                                       "    print(w.decode()); break\n",
                                       {zip});
        QVERIFY(found.out.startsWith("wrong"));
        env = WithCodeWord(QString::fromUtf8(found.out.trimmed()));
    } else {
        QCOMPARE(Python("import sys,zipfile\n"
                        "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                        "z.writestr('sub/b.txt','fine')\n"
                        "z.writestr('sub/deep/a.txt',b'0123456789'*100)\n"
                        "z.close()\n"
                        "b=bytearray(open(sys.argv[1],'rb').read())\n"
                        "b[b.index(b'0123456789')+5]^=0x55\n"
                        "open(sys.argv[1],'wb').write(b)\n",
                        {zip})
                     .exitCode,
                 0);
    }
    const RunResult run = Run(Tool("pkunzip"), args, tree.Root(), {}, env);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(FilesBelow(tree.Path("out")), left);
}

void TestHostileZip::restoredModesKeepUmask_data() {
    QTest::addColumn<QString>("umask");
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("stored"); // the member's mode
    QTest::addColumn<int>("restored");
    QTest::newRow("0777 under 022") << "022" << 3 << 0100777 << 0755;
    QTest::newRow("0777 under 077") << "077" << 3 << 0100777 << 0700;
    QTest::newRow("set-id and sticky dropped") << "022" << 3 << 0107777 << 0755;
    QTest::newRow("0640 under 022") << "022" << 3 << 0100640 << 0640;
    QTest::newRow("no mode stored, under 027") << "027" << 0 << 0 << 0640;
}

void TestHostileZip::restoredModesKeepUmask() {
    QFETCH(QString, umask);
    QFETCH(int, host);
    QFETCH(int, stored);
    QFETCH(int, restored);
    TreeFixture tree;
    const QString zip = tree.Path("arc/M.zip");
    QCOMPARE(
        RawZip("z=Zip()\n"
               "z.add(b'tool.sh', b'#!/bin/sh\\n', method=0, host=int(sys.argv[2]), mode=int(sys.argv[3]))\n"
               "z.save(sys.argv[1])\n",
               zip, {QString::number(host), QString::number(stored)})
            .exitCode,
        0);
    const RunResult run = Run(
        "/bin/sh", {"-c", "umask " + umask + "; exec \"$0\" \"$@\"", Tool("pkunzip"), zip, tree.Path("out")},
        tree.Root());
    QCOMPARE(run.exitCode, 0);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(tree.Path("out/tool.sh")).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), restored);
}

// Writers that cannot seek put a data descriptor after each member: it belongs to the member.
void TestHostileZip::streamedArchivesPass_data() {
    QTest::addColumn<QString>("command"); // writes arc/s.zip from the fixture's data
    QTest::newRow("Info-ZIP zip from a pipe") << "zip -q - data/a.txt data/sub/b.txt | cat >arc/s.zip";
    QTest::newRow("Python's zipfile to a pipe")
        << "python3 -c \"import sys,zipfile\n"
           "z=zipfile.ZipFile(sys.stdout.buffer,'w',zipfile.ZIP_DEFLATED)\n"
           "z.writestr('first.txt',b'alpha alpha alpha\\n'*50)\nz.writestr('second.txt',b'beta')\n"
           "z.close()\" | cat >arc/s.zip";
}

void TestHostileZip::streamedArchivesPass() {
    QFETCH(QString, command);
    TreeFixture tree;
    QCOMPARE(Run("/bin/sh", {"-c", command}, tree.Root()).exitCode, 0);
    QVERIFY(UnzipTestPasses(tree.Path("arc/s.zip")));
    for (const QString& runner : {QString("pkunzip"), QString("self-extractor")}) {
        const QString out = tree.Path("out/" + runner);
        const RunResult run = Extract(tree, tree.Path("arc/s.zip"), runner, out);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!FilesBelow(out).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestHostileZip)
#include "tst_hostilezip.moc"
