// SPDX-License-Identifier: GPL-3.0-or-later
// zip2exe and the self-extractor it writes: still a zipfile for the clients, and run, it extracts
// everything with pkunzip's safety rules.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harness;

// Both programs run as separate processes, and each test builds its own TreeFixture, so the tests
// share no state and can run in any order. A result is judged by exit code, printed text and a
// full listing of the target directory, so a stray file fails a test just as a missing one does.
class TestZip2Exe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void selfExtractorRuns_data();
    void selfExtractorRuns();
    void existingExeAndBadZipfile();
    void selfExtractorKeepsSafetyRules();
};

// QtTest runs this first and skips the test functions if it fails, so a missing client or an
// unbuilt tool shows up here by name and not as an odd exit code later.
void TestZip2Exe::initTestCase() {
    for (const char* client : {"unzip", "zipinfo", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("zip2exe")).isExecutable());
}

void TestZip2Exe::selfExtractorRuns_data() {
    QTest::addColumn<QString>("how"); // how the code word reaches the program
    QTest::addColumn<bool>("toDirectory");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("code word through MORDANE_CODE_WORD") << "env" << false << 0;
    QTest::newRow("code word typed, -d directory") << "stdin" << true << 0;
    // A wrong code word costs only the encrypted member: the run ends with 1, yet the other
    // entries must still be extracted.
    QTest::newRow("wrong code word") << "wrong" << false << 1;
}

void TestZip2Exe::selfExtractorRuns() {
    QFETCH(QString, how);
    QFETCH(bool, toDirectory);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString code = NewCodeWord();
    const QString zip = tree.Path("arc/BACKUP.zip");
    // The pattern *.* also takes names without a dot, such as README, and the stored paths start
    // below data: data/sub/b.txt becomes sub/b.txt.
    QCOMPARE(Run(Tool("pkzip"), {zip, "-rp", tree.Path("data/*.*")}, tree.Root()).exitCode, 0);
    WriteFile(tree.Path("secret/locked.txt"), "only with the code word\n");
    QCOMPARE(
        Run(Tool("pkzip"), {"-s", zip, tree.Path("secret/locked.txt")}, tree.Root(), {}, WithCodeWord(code))
            .exitCode,
        0);

    const RunResult made = Run(Tool("zip2exe"), {zip, tree.Path("out")}, tree.Root());
    QCOMPARE(made.exitCode, 0);
    QVERIFY(made.out.contains("BACKUP.zip => BACKUP.exe"));
    const QString exe = tree.Path("out/BACKUP.exe");
    QVERIFY(QFileInfo(exe).isExecutable());

    // still a zipfile, with the offsets the clients expect
    const RunResult list = Run(Client("unzip"), {"-l", exe}, tree.Root());
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.contains("sub/deep/a.txt") && list.out.contains("locked.txt"));
    // unzip prints this warning when the offsets do not count the bytes in front of the archive,
    // so its absence shows that they were moved by the extractor's size.
    QVERIFY2(!list.err.contains("extra bytes"), list.err.constData());
    QVERIFY(UnzipTestPasses(exe, code));
    QCOMPARE(ZipNames(exe), ZipNames(zip));
    // Python's zipfile decrypts only the traditional PKZIP encryption, so this read also pins the
    // kind of encryption that -s applies.
    QCOMPARE(Python("import os,sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                    "sys.stdout.write(z.read('locked.txt',pwd=os.environ['PW'].encode()).decode())",
                    {exe}, code)
                 .out,
             QByteArray("only with the code word\n"));

    const QString run = tree.Path("run");
    QDir().mkpath(run);
    QStringList args;
    if (toDirectory)
        args << "-d"
             << "into";
    // Only run is created beforehand; into is relative to the working directory and has to be made
    // by the extractor.
    const QString target = toDirectory ? run + "/into" : run;
    QProcessEnvironment env;
    QByteArray input;
    if (how == "env")
        env = WithCodeWord(code);
    else if (how == "wrong")
        env = WithCodeWord(NewCodeWord());
    else
        input = code.toUtf8() + "\n";
    const RunResult extracted = Run(exe, args, run, input, env);
    QCOMPARE(extracted.exitCode, exitCode);
    QVERIFY(!extracted.out.contains(code.toUtf8()));
    // The comparison depends on order, hence the sort after the optional name is added: locked.txt
    // ends up between empty and sub.
    QStringList expected{"B.TXT", "README",    "a.txt",    "empty",
                         "sub",   "sub/b.txt", "sub/deep", "sub/deep/a.txt"};
    if (exitCode == 0)
        expected << "locked.txt";
    expected.sort();
    QCOMPARE(FilesBelow(target), expected);
    for (const QString& name : QStringList{"a.txt", "README", "sub/deep/a.txt"})
        QCOMPARE(ReadFile(target + "/" + name), ReadFile(tree.Path("data/" + name)));
    if (exitCode == 0)
        QCOMPARE(ReadFile(target + "/locked.txt"), QByteArray("only with the code word\n"));
}

void TestZip2Exe::existingExeAndBadZipfile() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, tree.Path("data/a.txt")}, tree.Root()).exitCode, 0);
    WriteFile(tree.Path("out/B.exe"), "older");
    // End of input counts as a no: both answers give 13 and leave the old program untouched. The
    // zipfile is named without its extension here, which must work too.
    for (const QByteArray& answer : {QByteArray("n\n"), QByteArray()}) {
        const RunResult declined =
            Run(Tool("zip2exe"), {tree.Path("arc/B"), tree.Path("out")}, tree.Root(), answer);
        QCOMPARE(declined.exitCode, 13);
        QVERIFY(declined.out.contains("B.exe exists, overwrite (y/n)?"));
        QCOMPARE(ReadFile(tree.Path("out/B.exe")), QByteArray("older"));
    }
    QCOMPARE(Run(Tool("zip2exe"), {zip, tree.Path("out")}, tree.Root(), "y\n").exitCode, 0);
    QVERIFY(UnzipTestPasses(tree.Path("out/B.exe")));

    // without an output directory the program lands in the current one
    QCOMPARE(Run(Tool("zip2exe"), {zip}, tree.Path("arc")).exitCode, 0);
    QVERIFY(UnzipTestPasses(tree.Path("arc/B.exe")));

    WriteFile(tree.Path("arc/junk.zip"), QByteArray(3000, 'j'));
    QCOMPARE(Run(Tool("zip2exe"), {tree.Path("arc/junk.zip"), tree.Path("out")}, tree.Root()).exitCode, 7);
    QCOMPARE(Run(Tool("zip2exe"), {tree.Path("arc/none.zip"), tree.Path("out")}, tree.Root()).exitCode, 7);
    // Neither the 3000 bytes of junk nor the missing zipfile may leave a program behind, not even
    // a partial one.
    QCOMPARE(FilesBelow(tree.Path("out")), QStringList{"B.exe"});
}

void TestZip2Exe::selfExtractorKeepsSafetyRules() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/evil.zip");
    // Three hostile members come before a good one: two names that climb out of the target and a
    // Unix symbolic link (mode 0120777 in the upper 16 bits) to /etc.
    QCOMPARE(Python("import sys,zipfile\n"
                    "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                    "z.writestr('../up.txt','escaped')\n"
                    "z.writestr('a/../../climb.txt','escaped')\n"
                    "link=zipfile.ZipInfo('link')\n"
                    "link.create_system=3\n"
                    "link.external_attr=(0o120777<<16)\n"
                    "z.writestr(link,'/etc')\n"
                    "z.writestr('ok/fine.txt','fine')\n",
                    {zip})
                 .exitCode,
             0);
    QCOMPARE(Run(Tool("zip2exe"), {zip, tree.Path("arc")}, tree.Root()).exitCode, 0);
    // The extractor runs one level down because, from box/run, both ../up.txt and
    // a/../../climb.txt would land in box, where the listing below would show them.
    QDir().mkpath(tree.Path("box/run"));
    const RunResult run = Run(tree.Path("arc/evil.exe"), {}, tree.Path("box/run"));
    // Refused members make the exit code 1 but do not end the run: ok/fine.txt, stored last, is
    // still extracted.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(FilesBelow(tree.Path("box")), (QStringList{"run", "run/ok", "run/ok/fine.txt"}));
}

QTEST_GUILESS_MAIN(TestZip2Exe)
#include "tst_zip2exe.moc"
