// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip run on zipfiles made by pkzip and on hostile ones crafted with Python's zipfile.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harness;

namespace {

// A zipfile of the fixture tree made by pkzip -rp, optionally encrypted.
QString MakeZip(const TreeFixture& tree, const QString& code = {}) {
    // The path is fixed inside the caller's own fixture tree, so two zipfiles made from one tree
    // would share it. Callers make a single zipfile for each tree.
    const QString zip = tree.Path("arc/B.zip");
    QStringList args{zip, "-rp", tree.Path("data/*.*")};
    if (!code.isEmpty())
        args.prepend("-s");
    // The code word travels in the environment, and the command line only carries a bare -s that
    // asks for encryption. Without a code word the environment argument is a default-constructed
    // one.
    const RunResult run = Run(Tool("pkzip"), args, tree.Root(), {},
                              code.isEmpty() ? QProcessEnvironment() : WithCodeWord(code));
    // A failed pkzip only warns here, because the QtTest check macros return from the function
    // without a value and so don't fit one that returns a path. The path comes back either way,
    // and the caller's own checks on exit code and files then fail.
    if (run.exitCode != 0)
        qWarning("pkzip failed: %s", run.err.constData());
    return zip;
}

} // namespace

// Every slot but the first builds a fresh TreeFixture, runs pkunzip as a separate process and
// judges it by exit code, output and what FilesBelow finds afterwards, so no state passes from one
// test or row to the next. QtTest runs each _data slot before its namesake and then calls the
// namesake once for each row.
class TestPkunzip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeArchiveWithDirectories();
    void listFileInOtherCaseAndFlat_data();
    void listFileInOtherCaseAndFlat();
    void exactAndOrdinaryListLines_data();
    void exactAndOrdinaryListLines();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void renameAnswer();
    void codeWord_data();
    void codeWord();
    void unsafeMembersRefused();
    void existingLinksNeverWrittenThrough();
    void damagedZipfiles_data();
    void damagedZipfiles();
};

// QtTest runs this slot first and skips all the others if it fails, so a missing client shows up
// as one clear failure with its name.
void TestPkunzip::initTestCase() {
    for (const char* client : {"unzip", "zipinfo", "python3"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkunzip")).isExecutable());
}

void TestPkunzip::wholeArchiveWithDirectories() {
    TreeFixture tree;
    const QString zip = MakeZip(tree);
    const RunResult run = Run(Tool("pkunzip"), {zip, "-d", tree.Path("out")}, tree.Root());
    QCOMPARE(run.exitCode, 0);
    // FilesBelow lists directories as well as files, and QCOMPARE on lists minds the order.
    // Expected lists in this class therefore name the parent directories and put capitals before
    // small letters.
    QCOMPARE(FilesBelow(tree.Path("out")), (QStringList{"B.TXT", "README", "a.txt", "empty", "sub",
                                                        "sub/b.txt", "sub/deep", "sub/deep/a.txt"}));
    for (const QString& name : QStringList{"a.txt", "README", "sub/deep/a.txt"}) {
        QCOMPARE(ReadFile(tree.Path("out/" + name)), ReadFile(tree.Path("data/" + name)));
        // DOS times keep two seconds
        const qint64 drift = QFileInfo(tree.Path("out/" + name))
                                 .lastModified()
                                 .secsTo(QFileInfo(tree.Path("data/" + name)).lastModified());
        // The absolute value lets the stored time fall on either side of the original.
        QVERIFY(qAbs(drift) <= 2);
    }
}

void TestPkunzip::listFileInOtherCaseAndFlat_data() {
    QTest::addColumn<QStringList>("args"); // %Z zipfile, %O output directory
    QTest::addColumn<QStringList>("files");
    // The list file asks for SUB/DEEP/A.TXT and readme. Both are found despite the letter case,
    // and with -d the parents sub and sub/deep come along.
    QTest::newRow("list, restoring directories")
        << QStringList{"%Z", "@temp.lst", "-d", "%O"}
        << QStringList{"README", "sub", "sub/deep", "sub/deep/a.txt"};
    // The same two members without -d lose their directories, so the a.txt here is the one from
    // sub/deep, not the one at the top of the tree.
    QTest::newRow("list, flat") << QStringList{"%Z", "@temp.lst", "%O"} << QStringList{"README", "a.txt"};
    // The star reaches across directory separators: sub\* picks sub/b.txt and also sub/deep/a.txt,
    // and both land side by side under their bare names.
    QTest::newRow("wild card, flat") << QStringList{"%Z", "%O", "sub\\*"} << QStringList{"a.txt", "b.txt"};
    QTest::newRow("output directory created")
        << QStringList{"%Z", "%O/new/", "readme"} << QStringList{"new", "new/README"};
}

void TestPkunzip::listFileInOtherCaseAndFlat() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    TreeFixture tree;
    const QString zip = MakeZip(tree);
    // The list goes into the tree's root because that is the working directory of the run below,
    // where the relative @temp.lst is looked up. It is written for every row, including those that
    // don't name it.
    WriteFile(tree.Path("temp.lst"), "SUB/DEEP/A.TXT\r\nreadme\r\n");
    QStringList real;
    // The loop variable is a copy on purpose, since replace() changes the string in place and the
    // fetched row should stay as it is.
    for (QString arg : args)
        real << arg.replace("%Z", zip).replace("%O", tree.Path("out"));
    const RunResult run = Run(Tool("pkunzip"), real, tree.Root());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(FilesBelow(tree.Path("out")), files);
}

void TestPkunzip::exactAndOrdinaryListLines_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("files"); // what lands in the output directory, -d
    QTest::newRow("exact: letter case counts") << QByteArray(":Case.txt\r\n") << 0 << QStringList{"Case.txt"};
    QTest::newRow("ordinary: any case")
        << QByteArray("case.TXT\r\n") << 0 << QStringList{"CASE.TXT", "Case.txt"};
    // The list holds a backslash followed by the letter n, not a real line break, which would end
    // the line. pkunzip turns the escape into the byte that the stored name contains.
    QTest::newRow("exact: a line break in the name")
        << QByteArray(":a.txt\\nb.txt\r\n") << 0 << QStringList{"a.txt\nb.txt"};
    QTest::newRow("exact: a star is a star") << QByteArray(":star*.txt\n") << 0 << QStringList{"star*.txt"};
    QTest::newRow("ordinary: a star is a wildcard")
        << QByteArray("STAR*.TXT\n") << 0 << QStringList{"star*.txt", "starX.txt"};
    // Exact lines are compared with the stored bytes: \x81 finds the DOS name by its raw byte,
    // though the file lands under its Unicode name. A name that itself starts with a colon is
    // written here as \x3A behind the colon that marks the line as exact.
    QTest::newRow("exact: backslash and hex escapes")
        << QByteArray(":back\\\\slash.txt\r\n:\\x81ber.txt\r\n:\\x3Acolon.txt\r\n") << 0
        << QStringList{":colon.txt", "back\\slash.txt", u"\u00fcber.txt"_qs};
    // The entry dir/ is picked alone; dir/in.txt stays behind because an exact line covers one
    // stored name and not what lies below it.
    QTest::newRow("exact: a directory entry is its own name")
        << QByteArray(":dir/\r\n") << 0 << QStringList{"dir"};
    QTest::newRow("ordinary: a directory without its slash, through a backslash")
        << QByteArray("DIR\r\nDIR\\IN.TXT\r\n") << 0 << QStringList{"dir", "dir/in.txt"};
    QTest::newRow("exact: a name that differs matches nothing")
        << QByteArray(":case.txt\r\n") << 11 << QStringList{};
    // One bad line refuses the whole list: Case.txt is named correctly before it and still isn't
    // extracted. A list that can't be read ends with 10, one that matches nothing with 11.
    QTest::newRow("exact: a malformed escape")
        << QByteArray(":Case.txt\r\n:bad\\q\r\n") << 10 << QStringList{};
    QTest::newRow("exact: a NUL byte names nothing") << QByteArray(":a\\x00\r\n") << 10 << QStringList{};
    QTest::newRow("a list that names nothing") << QByteArray("\r\n\r\n") << 11 << QStringList{};
}

// Exact lines pick one stored name byte for byte; ordinary lines keep their case-blind wildcard
// matching, both looked up in one pass over the members.
void TestPkunzip::exactAndOrdinaryListLines() {
    QFETCH(QByteArray, list);
    QFETCH(int, exitCode);
    QFETCH(QStringList, files);
    TreeFixture tree;
    const QString zip = tree.Path("arc/names.zip");
    QCOMPARE(
        Python("import sys,zipfile\n"
               "z=zipfile.ZipFile(sys.argv[1],'w')\n"
               "for n in ['Case.txt','CASE.TXT','a.txt','b.txt','a.txt\\nb.txt','star*.txt','starX.txt',\n"
               "          'back\\\\slash.txt',':colon.txt','QBER.TXT','dir/','dir/in.txt']:\n"
               "    e=zipfile.ZipInfo(n)\n"
               "    e.create_system=0 if n=='QBER.TXT' else 3\n"
               "    if n.endswith('/'): e.external_attr=0o40755<<16|0x10\n"
               "    z.writestr(e,'' if n.endswith('/') else 'dos' if n=='QBER.TXT' else n)\n",
               {zip})
            .exitCode,
        0);
    // a name as DOS stored it: code page 437 (u umlaut), no UTF-8 flag
    QByteArray bytes = ReadFile(zip);
    // The literal is split because a hex escape takes in every hex digit after it, and the b and e
    // of "ber" are such digits. Both names are eight bytes long, so the offsets in the zipfile
    // stay valid, and the replacement reaches the name in the local header and in the central
    // directory alike.
    bytes.replace("QBER.TXT", "\x81"
                              "ber.txt");
    WriteFile(zip, bytes);
    WriteFile(tree.Path("temp.lst"), list);
    const RunResult run = Run(Tool("pkunzip"), {zip, "@temp.lst", "-d", tree.Path("out")}, tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(FilesBelow(tree.Path("out")), files);
    for (const QString& file : files) {
        // Each member holds its own name as its data, so this comparison proves that the right
        // member landed, for instance Case.txt rather than CASE.TXT. Directories have no bytes to
        // read, and the umlaut file holds "dos" instead.
        if (QFileInfo(tree.Path("out/" + file)).isFile() && file != u"\u00fcber.txt"_qs)
            QCOMPARE(ReadFile(tree.Path("out/" + file)), file.toUtf8());
    }
}

void TestPkunzip::overwriteAnswers_data() {
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QByteArray>("readme"); // what out/README holds afterwards
    QTest::addColumn<QByteArray>("atxt");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("exitCode");
    // These must match what TreeFixture writes into README and a.txt.
    const QByteArray fresh = "no dot in this name\n", freshA = "alpha alpha alpha\n";
    QTest::newRow("y y") << QByteArray("y\ny\n") << fresh << freshA << 2 << 0;
    // A file kept at the user's wish counts as a warning, so the run ends with 1 as soon as one
    // member was not extracted.
    QTest::newRow("n n") << QByteArray("n\nn\n") << QByteArray("old") << QByteArray("old") << 2 << 1;
    QTest::newRow("y n") << QByteArray("y\nn\n") << fresh << QByteArray("old") << 2 << 1;
    // One "a" settles the question for the members that follow too, which is why a single question
    // covers both files.
    QTest::newRow("a") << QByteArray("a\n") << fresh << freshA << 1 << 0;
    // End of input counts as "no" for the file in question, but the run goes on and asks about the
    // next one, hence two questions.
    QTest::newRow("end of input") << QByteArray() << QByteArray("old") << QByteArray("old") << 2 << 1;
    // "maybe" makes pkunzip ask about README again, "y" replaces it, and a.txt then meets the end
    // of input: three questions for two files.
    QTest::newRow("unclear, then y, then end")
        << QByteArray("maybe\ny\n") << fresh << QByteArray("old") << 3 << 1;
}

void TestPkunzip::overwriteAnswers() {
    QFETCH(QByteArray, answers);
    QFETCH(QByteArray, readme);
    QFETCH(QByteArray, atxt);
    QFETCH(int, questions);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = MakeZip(tree);
    WriteFile(tree.Path("out/README"), "old");
    WriteFile(tree.Path("out/a.txt"), "old");
    // README comes before a.txt in the zipfile
    const RunResult run =
        Run(Tool("pkunzip"), {zip, tree.Path("out"), "README", "a.txt"}, tree.Root(), answers);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(ReadFile(tree.Path("out/README")), readme);
    QCOMPARE(ReadFile(tree.Path("out/a.txt")), atxt);
    // The count also shows that the plain name a.txt picks the top-level member only;
    // sub/deep/a.txt would land on the same flat name and raise another question.
    QCOMPARE(int(run.out.count("already exists. Overwrite (y/n/a/r)?")), questions);
    QCOMPARE(FilesBelow(tree.Path("out")), (QStringList{"README", "a.txt"}));
}

void TestPkunzip::renameAnswer() {
    TreeFixture tree;
    const QString zip = MakeZip(tree);
    WriteFile(tree.Path("out/README"), "old");
    // a new name that would climb out is refused and asked again
    const RunResult run = Run(Tool("pkunzip"), {zip, tree.Path("out"), "README"}, tree.Root(),
                              "r\n../up.txt\nr\nnew name.txt\n");
    // The refused name leaves no warning behind: after it the whole question is put again, so the
    // input needs a second "r" before the good name.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ReadFile(tree.Path("out/README")), QByteArray("old"));
    QCOMPARE(ReadFile(tree.Path("out/new name.txt")), ReadFile(tree.Path("data/README")));
    // The search covers the whole tree, since ../up.txt seen from out would land directly in its
    // root.
    QCOMPARE(FilesBelow(tree.Root()).filter("up.txt"), QStringList());
}

void TestPkunzip::codeWord_data() {
    QTest::addColumn<QString>("how"); // env, stdin, wrong, none
    QTest::addColumn<int>("exitCode");
    QTest::newRow("through MORDANE_CODE_WORD") << "env" << 0;
    QTest::newRow("typed on standard input") << "stdin" << 0;
    QTest::newRow("wrong code word") << "wrong" << 1;
    QTest::newRow("no code word") << "none" << 1;
}

void TestPkunzip::codeWord() {
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString code = NewCodeWord();
    const QString zip = MakeZip(tree, code);
    // Checking the zipfile with its code word first makes sure that a failure below comes from
    // pkunzip and not from a badly made archive.
    QVERIFY(UnzipTestPasses(zip, code));
    // as Mordane writes it: the zipfile, "-s" alone, then "-d" and the output directory
    QStringList args{zip};
    QProcessEnvironment env;
    QByteArray input;
    if (how == "env" || how == "wrong") {
        args << "-s";
        // The "wrong" row takes a newly generated code word, so the run gets as far as trying it.
        // The "none" row gets neither -s nor a code word.
        env = WithCodeWord(how == "env" ? code : NewCodeWord());
    } else if (how == "stdin") {
        args << "-s";
        input = code.toUtf8() + "\n";
    }
    args << "-d" << tree.Path("out");
    const RunResult run = Run(Tool("pkunzip"), args, tree.Root(), input, env);
    QCOMPARE(run.exitCode, exitCode);
    // This holds for every row: the code word must not be echoed on either stream, even when it
    // was typed on standard input.
    QVERIFY(!run.out.contains(code.toUtf8()) && !run.err.contains(code.toUtf8()));
    if (exitCode == 0) {
        QCOMPARE(ReadFile(tree.Path("out/sub/deep/a.txt")), ReadFile(tree.Path("data/sub/deep/a.txt")));
        QCOMPARE(ReadFile(tree.Path("out/B.TXT")), ReadFile(tree.Path("data/B.TXT")));
    } else {
        // only the stored empty directory: nothing of the encrypted members, no temporary file, no
        // directory made for them
        QCOMPARE(FilesBelow(tree.Path("out")), QStringList{"empty"});
    }
}

void TestPkunzip::unsafeMembersRefused() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/evil.zip");
    const RunResult made =
        Python("import sys,zipfile\n"
               "z=zipfile.ZipFile(sys.argv[1],'w')\n"
               "for n in ['../up.txt','/abs.txt','a/../../climb.txt','C:/drive.txt','..\\\\back.txt']:\n"
               "    z.writestr(n,'escaped')\n"
               "link=zipfile.ZipInfo('link.txt')\n"
               "link.create_system=3\n"
               "link.external_attr=(0o120777<<16)\n"
               "z.writestr(link,'../outside.txt')\n"
               "setid=zipfile.ZipInfo('tool.sh')\n"
               "setid.create_system=3\n"
               "setid.external_attr=(0o106755<<16)\n"
               "z.writestr(setid,'#!/bin/sh\\n')\n"
               "z.writestr('ok.txt','fine')\n",
               {zip});
    QCOMPARE(made.exitCode, 0);
    const QString out = tree.Path("box/out");
    QDir().mkpath(out);
    // The second pass extracts flat over the results of the first, with -o so that no question
    // comes up. The expected files are the same both times because the members that are accepted
    // have no directory part.
    for (const QString& flags : QStringList{"-d", ""}) {
        QStringList args{zip, out, "-o"};
        if (!QString(flags).isEmpty())
            args << flags;
        const RunResult run = Run(Tool("pkunzip"), args, tree.Path("box"));
        QCOMPARE(run.exitCode, 1);
        // Looking at box rather than box/out catches a member that climbs one level, such as
        // ../up.txt or a/../../climb.txt, both of which would land beside out.
        QCOMPARE(FilesBelow(tree.Path("box")), (QStringList{"out", "out/ok.txt", "out/tool.sh"}));
        // Five unsafe names and the symbolic link make six. They are skipped in the flat pass too,
        // although dropping the directories would leave harmless-looking names.
        QCOMPARE(int(run.out.count("Skipping:")), 6);
        QCOMPARE(QFileInfo(out + "/tool.sh").permissions() & (QFile::ExeOwner | QFile::ReadOwner),
                 QFile::ExeOwner | QFile::ReadOwner);
        QVERIFY(!(QFileInfo(out + "/tool.sh").isSymLink()));
    }
    // the set-user-id bit is dropped
    const RunResult mode =
        Run(Client("python3"),
            {"-c", "import os,sys;print(oct(os.stat(sys.argv[1]).st_mode & 0o7777))", out + "/tool.sh"},
            tree.Root());
    // The member was stored with 0o6755, set-user-id and set-group-id included. The mask 0o7777
    // keeps those bits visible, so 0o755 proves that both are gone. Python reads the mode because
    // QFile's permissions have no flags for them.
    QCOMPARE(mode.out.trimmed(), QByteArray("0o755"));
    QVERIFY(!QFile::exists(tree.Path("up.txt")) && !QFile::exists("/abs.txt") &&
            !QFile::exists(tree.Path("climb.txt")));
}

void TestPkunzip::existingLinksNeverWrittenThrough() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/links.zip");
    QCOMPARE(Python("import sys,zipfile\n"
                    "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                    "z.writestr('victim.txt','overwritten')\n"
                    "z.writestr('linked/planted.txt','planted')\n"
                    "z.writestr('ok.txt','fine')\n",
                    {zip})
                 .exitCode,
             0);
    WriteFile(tree.Path("outside/victim.txt"), "original");
    // Two kinds of link are laid in the way: one in place of the file itself, and below one in
    // place of a directory on the member's path.
    QVERIFY(QFile::link(tree.Path("outside/victim.txt"), tree.Path("out/victim.txt")));
    QVERIFY(QFile::link(tree.Path("outside"), tree.Path("out/linked")));
    // With -o no overwrite question stands between the member and the link, so it is pkunzip's own
    // refusal that is tested.
    const RunResult run = Run(Tool("pkunzip"), {zip, "-o", "-d", tree.Path("out")}, tree.Root());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(ReadFile(tree.Path("outside/victim.txt")), QByteArray("original"));
    QCOMPARE(FilesBelow(tree.Path("outside")), QStringList{"victim.txt"});
    // The link must survive as a link; replacing it with a regular file would leave the outside
    // file intact but still fail here.
    QVERIFY(QFileInfo(tree.Path("out/victim.txt")).isSymLink());
    QCOMPARE(ReadFile(tree.Path("out/ok.txt")), QByteArray("fine"));
}

void TestPkunzip::damagedZipfiles_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("cut in half") << "truncate" << 51;
    QTest::newRow("not a zipfile") << "garbage" << 3;
    QTest::newRow("member data changed") << "flip" << 2;
    QTest::newRow("missing") << "missing" << 9;
}

void TestPkunzip::damagedZipfiles() {
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    // stored, so that one changed byte is a CRC error rather than a broken stream
    QCOMPARE(Python("import sys,zipfile\n"
                    "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                    "z.writestr('data.bin',b'0123456789'*1000)\n",
                    {zip})
                 .exitCode,
             0);
    // The local header takes 30 bytes and the name data.bin 8, so the stored data fills bytes 38
    // to 10037 and byte 500 lies well inside it. Cutting the file in half loses the central
    // directory, which comes after the data.
    QByteArray bytes = ReadFile(zip);
    if (damage == "truncate")
        bytes.truncate(bytes.size() / 2);
    else if (damage == "garbage")
        bytes = QByteArray(5000, 'g');
    else if (damage == "flip")
        bytes[500] = bytes[500] ^ 0x55;
    if (damage == "missing")
        QFile::remove(zip);
    else
        WriteFile(zip, bytes);
    const RunResult run = Run(Tool("pkunzip"), {zip, "-d", tree.Path("out")}, tree.Root());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.err.startsWith("pkunzip: "));
    // Even the "flip" row, whose directory is intact and whose member is only found to be bad by
    // its CRC, must leave no file behind.
    QCOMPARE(FilesBelow(tree.Path("out")), QStringList());
}

QTEST_GUILESS_MAIN(TestPkunzip)
#include "tst_pkunzip.moc"
