// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip run on real files, its zipfiles read back with unzip, zipinfo and Python's zipfile.
#include "ToolHarness.h"
#include "TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace harness;

namespace {

// Opens of watched files and directories, as the kernel reports them (inotify).
class OpenWatch {
public:
    // Non-blocking because Opened() reads until the queue is empty: the last read then fails at
    // once instead of waiting for another event. Close-on-exec keeps the descriptor out of the
    // programs the tests start.
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { close(fd_); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // Closes are watched too: the kernel folds an event into the one before it when they are alike.
    int Watch(const QString& path) {
        // The watch belongs to the file behind the path, not to the name, so it stays with the old
        // file when another is renamed over it. The number returned is the one each event carries
        // in wd, which lets a caller tell its watches apart; it is -1 when the watch can't be set.
        return inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    // The watches opened since the last call, one entry an open, waiting up to `waitMs` for the first.
    QList<int> Opened(int waitMs) {
        QList<int> opened;
        // A timeout (0) and a failed poll (-1) both give an empty list, so a caller that wants to
        // go on waiting has to call again.
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, waitMs) <= 0)
            return opened;
        // Events are read in place through a cast pointer, hence the alignment. The buffer must
        // also hold at least one event with the longest file name, or read() fails rather than
        // returning part of it.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd_, buffer, sizeof(buffer))) > 0) {
            // One read returns as many whole events as fit and never a split one, so the walk
            // needs no carry-over between reads.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    opened << event->wd;
                // Events vary in size: len counts the name after the struct with its padding. It
                // is 0 for an event on the watched path itself and more for an entry inside a
                // watched directory.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int fd_;
};

// Deflate can hardly shrink random bytes, so a member made of them stays about as large as its
// source. The generator fills 32-bit words: 1000 bytes are 250 of them.
QByteArray RandomBytes(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

} // namespace

// Each test builds its own TreeFixture and zipfile, so the tests don't depend on their order. Qt
// Test calls initTestCase() first and runs none of the others if it fails; a slot ending in _data
// supplies the rows for the test of the same name.
class TestPkzip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mordaneCommandForms_data();
    void mordaneCommandForms();
    void addingReplacesAndAdds();
    void nameCollisionThroughListFile();
    void listedNamesMatchAsOnTheCommandLine_data();
    void listedNamesMatchAsOnTheCommandLine();
    void commentSetAndReplacedWithoutTouchingMembers_data();
    void commentSetAndReplacedWithoutTouchingMembers();
    void linksPermissionsAndTheZipfileItself();
    void fullPathsWithCapitalP();
    void codeWordNotInCommandLineOrEnvironment();
    void badSwitchAndMissingListFile();
    void eachSourceOpenedOnce();
    void sourceReplacedDuringTheRun_data();
    void sourceReplacedDuringTheRun();
};

void TestPkzip::initTestCase() {
    for (const char* client : {"unzip", "zipinfo", "python3", "zip", "taskset"})
        QVERIFY2(!Client(client).isEmpty(), client);
    QVERIFY(QFileInfo(Tool("pkzip")).isExecutable());
}

// Each row is a command line with the result expected of it. The rows with -ex expect zipinfo's
// "defX" (maximum deflate), those without it "defN" (normal).
void TestPkzip::mordaneCommandForms_data() {
    QTest::addColumn<QStringList>("args"); // %A archive, %D data directory
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("names");
    // With -rp a listed name is also looked for in the directories below, so the line for
    // data/a.txt brings in sub/deep/a.txt too. B.TXT and sub/b.txt match no line and stay out,
    // while the empty directory gets an entry of its own.
    const QStringList listed{"README", "a.txt", "empty/", "sub/deep/a.txt"};
    QTest::newRow("span+recurse, move, list, code word")
        << QStringList{"-ex", "-s", "%A", "-&-rp", "-m", "@temp.lst"} << true << true << "defX" << listed;
    QTest::newRow("recurse, list") << QStringList{"%A", "-rp", "@temp.lst"} << false << false << "defN"
                                   << listed;
    // No recursion here, so nothing of sub/ or empty/ is expected. "*.*" takes README, which has
    // no dot, but not .hidden.
    QTest::newRow("span, move, wild cards") << QStringList{"-ex", "%A", "-&", "-m", "%D/*.*"} << false << true
                                            << "defX" << QStringList{"B.TXT", "README", "a.txt"};
    // The upper-case pattern must find a.txt as well as B.TXT: letter case doesn't count in
    // matching.
    QTest::newRow("plain, wild cards")
        << QStringList{"%A", "%D/*.TXT"} << false << false << "defN" << QStringList{"B.TXT", "a.txt"};
    QTest::newRow("recurse, wild cards, code word")
        << QStringList{"-s", "%A", "-rp", "%D/*.*"} << true << false << "defN"
        << QStringList{"B.TXT", "README", "a.txt", "empty/", "sub/b.txt", "sub/deep/a.txt"};
}

// Runs one command form and checks the zipfile with three independent readers, then checks which
// source files are left. The list file is written for every row, though just the rows with
// "@temp.lst" read it.
void TestPkzip::mordaneCommandForms() {
    QFETCH(QStringList, args);
    QFETCH(bool, encrypted);
    QFETCH(bool, move);
    QFETCH(QString, method);
    QFETCH(QStringList, names);
    TreeFixture tree;
    const QString code = NewCodeWord();
    WriteFile(tree.Path("temp.lst"),
              (tree.Path("data/a.txt") + "\r\n" + tree.Path("data/README") + "\r\n").toUtf8());
    const QString zip = tree.Path("arc/BACKUP.zip");
    QStringList real;
    // The argument is taken by value because replace() changes the string in place and args is
    // const.
    for (QString arg : args)
        real << arg.replace("%A", zip).replace("%D", tree.Path("data"));

    const RunResult run =
        Run(Tool("pkzip"), real, tree.Root(), {}, encrypted ? WithCodeWord(code) : QProcessEnvironment());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ZipNames(zip), names);
    QVERIFY(UnzipTestPasses(zip, encrypted ? code : QString()));
    // a.txt holds "alpha alpha alpha" and a line end: 15 letters, 2 spaces and 1 newline make the
    // 18 bytes looked for below.
    const RunResult info = Run(Client("zipinfo"), {zip, "a.txt"}, tree.Root());
    QVERIFY2(info.out.contains(method.toUtf8()), info.out.constData());
    // the stored size, and "B" (encrypted) or "b" (not) in the flags column
    QVERIFY2(QString::fromUtf8(info.out).contains(QRegularExpression(encrypted ? "\\s18 B" : "\\s18 b")),
             info.out.constData());

    // Python reads the member back, with the code word when there is one.
    const RunResult py = Python("import os,sys,zipfile\n"
                                "z=zipfile.ZipFile(sys.argv[1])\n"
                                "i=z.getinfo('a.txt')\n"
                                "pw=os.environ.get('PW','').encode() or None\n"
                                "sys.stdout.write('%d:' % (i.flag_bits & 1))\n"
                                "sys.stdout.write(z.read('a.txt', pwd=pw).decode())\n",
                                {zip}, encrypted ? code : QString());
    // Bit 0 of a member's flags marks it encrypted. Printing it before the text makes one
    // comparison cover both: "1:alpha ..." with a code word, "0:alpha ..." without.
    QCOMPARE(py.out, QByteArray(encrypted ? "1:" : "0:") + "alpha alpha alpha\n");

    // Both files are stored in each row that moves, so there they must be gone. Without -m they
    // stay, stored or not.
    QCOMPARE(QFile::exists(tree.Path("data/a.txt")), !move);
    QCOMPARE(QFile::exists(tree.Path("data/README")), !move);
    // These two must outlive every row: no filespec matches .hidden, and sub/b.txt is stored just
    // in the last row, which doesn't move.
    QVERIFY(QFile::exists(tree.Path("data/.hidden")));
    QVERIFY(QFile::exists(tree.Path("data/sub/b.txt")));
    if (move && args.contains("-&-rp")) {
        // the move emptied sub/deep, which goes too; sub still holds b.txt
        QVERIFY(!QFile::exists(tree.Path("data/sub/deep")));
        // A directory that was empty from the start is kept, though it was stored; the move
        // removes one that it emptied itself.
        QVERIFY(QFileInfo(tree.Path("data/empty")).isDir());
    }
}

void TestPkzip::addingReplacesAndAdds() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    // The name is given without an extension, and the zipfile is then expected as B.zip.
    QCOMPARE(Run(Tool("pkzip"), {tree.Path("arc/B"), tree.Path("data/*.*")}, tree.Root()).exitCode, 0);
    QCOMPARE(ZipNames(zip), (QStringList{"B.TXT", "README", "a.txt"}));
    WriteFile(tree.Path("data/a.txt"), "replaced content\n");
    WriteFile(tree.Path("new/c.txt"), "added later\n");
    QCOMPARE(Run(Tool("pkzip"), {zip, tree.Path("data/a.txt"), tree.Path("new/c.txt")}, tree.Root()).exitCode,
             0);
    // a.txt is listed once, so the new file took the place of the old member instead of joining
    // it. B.TXT and README, not named in the second run, must come through the update.
    QCOMPARE(ZipNames(zip), (QStringList{"B.TXT", "README", "a.txt", "c.txt"}));
    QVERIFY(UnzipTestPasses(zip));
    const RunResult py = Python("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                "sys.stdout.write(z.read('a.txt').decode()+z.read('README').decode())",
                                {zip});
    QCOMPARE(py.out, QByteArray("replaced content\nno dot in this name\n"));
}

// Without a path switch both listed files would be stored as a.txt. The first one listed wins, the
// second is skipped with a message, and exit code 1 reports it although the zipfile is written.
void TestPkzip::nameCollisionThroughListFile() {
    TreeFixture tree;
    WriteFile(tree.Path("temp.lst"),
              (tree.Path("data/a.txt") + "\n" + tree.Path("data/sub/deep/a.txt") + "\n").toUtf8());
    const QString zip = tree.Path("arc/B.zip");
    const RunResult run = Run(Tool("pkzip"), {zip, "-m", "@temp.lst"}, tree.Root());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.contains("Skipping"));
    QCOMPARE(ZipNames(zip), QStringList{"a.txt"});
    const RunResult py = Python(
        "import sys,zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('a.txt').decode())", {zip});
    QCOMPARE(py.out, QByteArray("alpha alpha alpha\n"));
    // the skipped file is never deleted by the move, the stored one is
    QVERIFY(QFile::exists(tree.Path("data/sub/deep/a.txt")));
    QVERIFY(!QFile::exists(tree.Path("data/a.txt")));
}

void TestPkzip::listedNamesMatchAsOnTheCommandLine_data() {
    // A list file of many names is matched against directory listings read once for the whole run:
    // each line must still find what it finds alone on the command line.
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QStringList>("lines"); // relative to data/
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("exitCode");
    // A.TXT finds a.txt at both levels and b.txt finds B.TXT and sub/b.txt. The hidden file is
    // stored because a line names it exactly; wild cards pass it over.
    QTest::newRow("letter case, exact hidden name, recursion")
        << QStringList{"-rp"} << QStringList{"A.TXT", "b.txt", ".hidden"}
        << QStringList{".hidden", "B.TXT", "a.txt", "empty/", "sub/b.txt", "sub/deep/a.txt"} << 0;
    // Directories are dropped here, so sub/b.txt is stored as plain b.txt. It doesn't clash with
    // data/B.TXT, which no line asks for.
    QTest::newRow("plain names in two directories")
        << QStringList{} << QStringList{"readme", "sub/B.TXT", "A.txt"}
        << QStringList{"README", "a.txt", "b.txt"} << 0;
    QTest::newRow("names and wild cards mixed")
        << QStringList{"-rp"} << QStringList{"sub/deep/A.TXT", "sub/*.*", "readme"}
        << QStringList{"README", "a.txt", "b.txt", "deep/a.txt", "empty/"} << 0;
    // A line that finds nothing gives exit code 1 but doesn't stop the others from being stored.
    QTest::newRow("a name found nowhere")
        << QStringList{} << QStringList{"a.txt", "nothere.txt"} << QStringList{"a.txt"} << 1;
}

void TestPkzip::listedNamesMatchAsOnTheCommandLine() {
    QFETCH(QStringList, switches);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(int, exitCode);
    TreeFixture tree;
    QByteArray list;
    for (const QString& line : lines)
        list += (tree.Path("data/" + line) + "\r\n").toUtf8();
    WriteFile(tree.Path("temp.lst"), list);
    const QString zip = tree.Path("arc/B.zip");
    const RunResult run = Run(Tool("pkzip"), QStringList{zip} << switches << "@temp.lst", tree.Root());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(ZipNames(zip), names);
    QVERIFY(UnzipTestPasses(zip));
}

void TestPkzip::commentSetAndReplacedWithoutTouchingMembers_data() {
    QTest::addColumn<bool>("ownZipfile");
    QTest::newRow("zipfile made by pkzip") << true;
    QTest::newRow("zipfile made by Info-ZIP zip, with its extra fields") << false;
}

// Sets a comment, replaces it, then tries one that is too long, and compares the members around
// the first two. The zipfile made by zip shows that the same holds for members pkzip didn't write.
void TestPkzip::commentSetAndReplacedWithoutTouchingMembers() {
    QFETCH(bool, ownZipfile);
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    if (ownZipfile)
        QCOMPARE(Run(Tool("pkzip"), {zip, "-rp", tree.Path("data/*.*")}, tree.Root()).exitCode, 0);
    else
        QCOMPARE(Run(Client("zip"), {"-q", "-r", zip, "."}, tree.Path("data")).exitCode, 0);
    // The comment is printed on the first line and each member on a line of its own, so cutting
    // the output at its first newline leaves the part that must not change.
    const QString members =
        "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
        "print(repr(z.comment))\n"
        "for i in z.infolist(): print(i.filename,i.CRC,i.date_time,i.compress_size,i.compress_type)\n";
    const QByteArray before = Python(members, {zip}).out;

    // as Mordane's comment batch feeds it: the typed line and CR LF
    QCOMPARE(Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "First line\r\nsecond line\r\n").exitCode, 0);
    QVERIFY(UnzipTestPasses(zip));
    const RunResult zipinfo = Run(Client("zipinfo"), {"-z", zip}, tree.Root());
    QVERIFY2(zipinfo.out.contains("First line") && zipinfo.out.contains("second line"),
             zipinfo.out.constData());
    QByteArray after = Python(members, {zip}).out;
    // The CR LF between the two lines is kept, the one that ends the input is not.
    QVERIFY(after.startsWith("b'First line\\r\\nsecond line'\n"));
    QCOMPARE(after.mid(after.indexOf('\n')), before.mid(before.indexOf('\n')));

    // Ctrl-Z (0x1a) ends the input as it did under DOS, so the text after it must not reach the
    // comment.
    QCOMPARE(Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), "Replaced\x1aignored after ^Z").exitCode, 0);
    after = Python(members, {zip}).out;
    QVERIFY(after.startsWith("b'Replaced'\n"));
    QCOMPARE(after.mid(after.indexOf('\n')), before.mid(before.indexOf('\n')));

    // A zipfile keeps the length of its comment in 16 bits, at most 65,535, so 70,000 bytes are
    // refused with exit code 16 and the comment set before stays.
    QCOMPARE(Run(Tool("pkzip"), {zip, "-z"}, tree.Root(), QByteArray(70000, 'x')).exitCode, 16);
    QVERIFY(Python(members, {zip}).out.startsWith("b'Replaced'\n"));
    // A comment needs a zipfile that exists: exit code 13, and none is made for it.
    QCOMPARE(Run(Tool("pkzip"), {tree.Path("arc/none.zip"), "-z"}, tree.Root(), "x").exitCode, 13);
    QVERIFY(!QFile::exists(tree.Path("arc/none.zip")));
}

void TestPkzip::linksPermissionsAndTheZipfileItself() {
    TreeFixture tree;
    // The link to a file is stored with the content of its target, under the link's name. The link
    // to a directory is not followed, so no name under linkdir may appear below.
    QVERIFY(QFile::link(tree.Path("data/a.txt"), tree.Path("data/link.txt")));
    QVERIFY(QFile::link(tree.Path("data/sub"), tree.Path("data/linkdir")));
    QVERIFY(QFile::setPermissions(tree.Path("data/B.TXT"), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner | QFile::ReadGroup |
                                                               QFile::ExeGroup));
    // an existing zipfile in the tree being stored is never stored in itself
    const QString zip = tree.Path("data/self.zip");
    // This run puts self.zip into data/ before the next one searches that directory; otherwise
    // there would be nothing to leave out.
    QCOMPARE(Run(Tool("pkzip"), {zip, tree.Path("data/a.txt")}, tree.Root()).exitCode, 0);
    QCOMPARE(Run(Tool("pkzip"), {zip, "-rp", tree.Path("data/*.*")}, tree.Root()).exitCode, 0);
    QCOMPARE(ZipNames(zip),
             (QStringList{"B.TXT", "README", "a.txt", "empty/", "link.txt", "sub/b.txt", "sub/deep/a.txt"}));
    // The upper 16 bits of external_attr hold the Unix mode: 0o100000 for a regular file plus the
    // 0750 set above gives 0o100750.
    const RunResult py =
        Python("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
               "print(z.read('link.txt').decode().strip(), oct(z.getinfo('B.TXT').external_attr>>16))",
               {zip});
    QCOMPARE(py.out, QByteArray("alpha alpha alpha 0o100750\n"));
    QCOMPARE(Run(Tool("pkunzip"), {zip, tree.Path("out"), "B.TXT"}, tree.Root()).exitCode, 0);
    // Qt gives each class of user one hexadecimal digit, so the mask is 0x0777, not octal. It
    // compares the user, group and other digits and leaves out the separate owner digit, 0x7000.
    QCOMPARE(QFileInfo(tree.Path("out/B.TXT")).permissions() & 0x0777,
             QFileInfo(tree.Path("data/B.TXT")).permissions() & 0x0777);
}

void TestPkzip::fullPathsWithCapitalP() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    // The path is stored as typed, so the filespec is relative and the run starts in the root of
    // the tree; that gives names beginning with data/.
    QCOMPARE(Run(Tool("pkzip"), {zip, "-rP", "data/*.txt"}, tree.Root()).exitCode, 0);
    QCOMPARE(ZipNames(zip), (QStringList{"data/B.TXT", "data/a.txt", "data/empty/", "data/sub/b.txt",
                                         "data/sub/deep/a.txt"}));
    // a filespec that climbs is stored without its ".." parts
    const QString climbing = tree.Path("arc/climb.zip");
    // Started in out/, so that "../data/a.txt" leads to a real file.
    QCOMPARE(Run(Tool("pkzip"), {climbing, "-P", "../data/a.txt"}, tree.Path("out")).exitCode, 0);
    QCOMPARE(ZipNames(climbing), QStringList{"data/a.txt"});
}

void TestPkzip::codeWordNotInCommandLineOrEnvironment() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    // The comment run below needs a zipfile to work on.
    QCOMPARE(Run(Tool("pkzip"), {zip, tree.Path("data/a.txt")}, tree.Root()).exitCode, 0);
    const QString code = NewCodeWord();

    // A comment run waits on its standard input, which the test holds open while it looks.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The code word does start out in the environment. /proc shows the memory the process was
    // started with, where a variable that is merely unset can still be read, so the check below
    // passes just when the word is gone from there too.
    env.insert("MORDANE_CODE_WORD", code);
    process.setProcessEnvironment(env);
    process.start(Tool("pkzip"), {"-s", zip, "-z"});
    QVERIFY(process.waitForStarted());
    QByteArray seen;
    // Waits up to 100 times 100 ms, about ten seconds, for the comment prompt. Looking into /proc
    // before it could catch the program still starting up.
    for (int i = 0; i < 100 && !seen.contains("comment"); ++i) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
    }
    QVERIFY(seen.contains("comment"));
    const QString proc = "/proc/" + QString::number(process.processId());
    const QByteArray cmdline = ReadFile(proc + "/cmdline");
    const QByteArray environment = ReadFile(proc + "/environ");
    // These two prove that /proc was really read: an empty result would also contain no code word
    // and let the test pass for nothing.
    QVERIFY(cmdline.contains("pkzip"));
    QVERIFY(environment.contains("PATH="));
    // The findings are kept and checked after the process has ended, so that a failure doesn't cut
    // its run short.
    const bool inCmdline = cmdline.contains(code.toUtf8());
    const bool inEnviron = environment.contains(code.toUtf8());
    process.write("done\n");
    // Closing the channel gives the program the end of input it waits for; without it the wait
    // below would time out.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!inCmdline);
    QVERIFY(!inEnviron);
    QVERIFY(!process.readAll().contains(code.toUtf8()));
}

// Each kind of mistake has its own exit code: 16 for an unknown switch, 13 for a list file that
// isn't there, 12 when no file matches. None of them may leave a zipfile behind.
void TestPkzip::badSwitchAndMissingListFile() {
    TreeFixture tree;
    const QString zip = tree.Path("arc/B.zip");
    QCOMPARE(Run(Tool("pkzip"), {zip, "-q", "data/*.*"}, tree.Root()).exitCode, 16);
    QCOMPARE(Run(Tool("pkzip"), {zip, "@nothere.lst"}, tree.Root()).exitCode, 13);
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/*.none"}, tree.Root()).exitCode, 12);
    QVERIFY(!QFile::exists(zip));
    // A file that isn't a zipfile is refused with exit code 3 and must keep its bytes, not be
    // overwritten by a new archive.
    WriteFile(zip, "not a zipfile at all");
    QCOMPARE(Run(Tool("pkzip"), {zip, "data/*.*"}, tree.Root()).exitCode, 3);
    QCOMPARE(ReadFile(zip), QByteArray("not a zipfile at all"));
}

// However many blocks a file is deflated in, it is opened once. On one processor, as one deflating
// thread reads, each open is followed by its close and none is folded into another.
void TestPkzip::eachSourceOpenedOnce() {
    TreeFixture tree;
    OpenWatch watch;
    QVERIFY(watch.Valid());
    // The sizes cover an empty file, a small one and one of 9 * 131,072 + 5 = 1,179,653 bytes,
    // which doesn't end on a multiple of 131,072.
    const QList<std::pair<QString, qsizetype>> files{
        {"empty.txt", 0}, {"small.txt", 1000}, {"blocks.bin", (9 << 17) + 5}};
    QMap<int, QString> names;
    for (const auto& [name, size] : files) {
        WriteFile(tree.Path("src/" + name), RandomBytes(size));
        // The watch is set after the file is written, so the test's own open isn't counted.
        names[watch.Watch(tree.Path("src/" + name))] = name;
    }
    QCOMPARE(
        Run(Client("taskset"), {"-c", "0", Tool("pkzip"), tree.Path("arc/O.zip"), "src/*.*"}, tree.Root())
            .exitCode,
        0);
    QMap<QString, int> opens;
    // pkzip has ended by now and its events are already queued, so there is no need to wait.
    for (int wd : watch.Opened(0))
        ++opens[names.value(wd)];
    // value() gives 0 for a name with no event, so a file that was never opened fails here as well
    // as one opened twice.
    for (const auto& [name, size] : files)
        QVERIFY2(opens.value(name) == 1, qPrintable(name + ": opened " + QString::number(opens.value(name))));
    QVERIFY(UnzipTestPasses(tree.Path("arc/O.zip")));
}

void TestPkzip::sourceReplacedDuringTheRun_data() {
    QTest::addColumn<bool>("whileRead"); // else after it was found, before it is read
    QTest::newRow("while its blocks are read") << true;
    QTest::newRow("after it was found, before it is read") << false;
}

// A file renamed over by another of the same size during the run: once it is being read, the member is
// the file that was found, whole; before that, the file is refused and the zipfile not written. Never a
// member joined from both files, whose CRC would pass.
void TestPkzip::sourceReplacedDuringTheRun() {
    QFETCH(bool, whileRead);
    TreeFixture tree;
    // 16 MiB leaves time to rename the other file in while this one is being read. Both have the
    // same size, so the size can't give the exchange away.
    constexpr qsizetype kSize = 16 << 20;
    const QByteArray found = RandomBytes(kSize);
    WriteFile(tree.Path("src/big.bin"), found);
    WriteFile(tree.Path("other.bin"), QByteArray(kSize, 'B'));
    // Keeps the first content under another name, since src/big.bin will hold the other file by
    // the time of the comparison.
    WriteFile(tree.Path("found.bin"), found);
    QStringList specs{"src/big.bin"};
    OpenWatch watch;
    QVERIFY(watch.Valid());
    // The watch whose first open is the signal to replace the file: big.bin itself, or the
    // directory searched after it.
    int cue;
    if (whileRead) {
        cue = watch.Watch(tree.Path("src/big.bin"));
    } else {
        // collected after big.bin: the listing of many/ begins once big.bin was found
        for (int i = 0; i < 20000; ++i)
            WriteFile(tree.Path(QString("many/%1").arg(i)), "x");
        // Set after the loop, because creating a file in a watched directory is reported as an
        // open too.
        cue = watch.Watch(tree.Path("many"));
        specs << "many/*";
    }
    const QString zip = tree.Path("arc/R.zip");
    QProcess process;
    process.setWorkingDirectory(tree.Root());
    process.start(Tool("pkzip"), QStringList{zip} + specs);
    QVERIFY(process.waitForStarted());
    bool replaced = false;
    while (!replaced && process.state() == QProcess::Running) {
        // rename() puts the new file in place in one step, over the existing one, so pkzip sees
        // either the old file or the new one under that name and never a gap.
        if (watch.Opened(20).contains(cue))
            replaced = std::rename(QFile::encodeName(tree.Path("other.bin")).constData(),
                                   QFile::encodeName(tree.Path("src/big.bin")).constData()) == 0;
    }
    // Without this a run that missed the moment would pass as an ordinary one.
    QVERIFY(replaced);
    QVERIFY(process.waitForFinished(120000));
    const QByteArray err = process.readAllStandardError();
    if (whileRead) {
        // An open file stays readable after its name goes to another, so a program that keeps its
        // first open reads the found content to the end.
        QCOMPARE(process.exitCode(), 0);
        const RunResult same = Python("import sys, zipfile\n"
                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                      "print(z.read('big.bin') == open(sys.argv[2], 'rb').read())\n",
                                      {zip, tree.Path("found.bin")});
        QCOMPARE(same.out, QByteArray("True\n"));
    } else {
        // Here big.bin was known but not yet open, so opening the name reaches the other file. The
        // whole run must fail with exit code 18 rather than store it.
        QCOMPARE(process.exitCode(), 18);
        QVERIFY2(err.contains("replaced by another file since it was found"), err.constData());
        QVERIFY(!QFileInfo::exists(zip));
    }
}

// The main function made here uses a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPkzip)
#include "tst_pkzip.moc"
