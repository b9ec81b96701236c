// SPDX-License-Identifier: GPL-3.0-or-later
// The four tool commands end to end, with the project's own tools in a
// temporary program directory: their questions, the tools' runs, the messages
// that follow, the launch failures and the Windows 95 rule.

#include "ToolFixture.h"
#include "modules/ArchiveTools.h"
#include "modules/ToolCommands.h"
#include "platform/ProcessRunner.h"
#include "platform/Services.h"
#include "state/Globals.h"
#include "tests/doubles/RecordingMessageService.h"
#include "tests/support/ToolHarness.h"

#include <QDir>
#include <QTest>
#include <optional>

namespace {

// init() hands this date to the services, so the expected recent-archive entries do not depend on
// the day the tests run.
const QDate kToday(2026, 12, 22);

using namespace harness;

// The archive most commands start from: everything below data/ made into
// arc/<name> by RunPkzip; answers the archive's path.
void SetUpBackupZip(ToolFixture& fx, const QString& name = QStringLiteral("BACKUP.zip")) {
    // Sets only the globals RunPkzip() reads and runs nothing. The directory has no trailing
    // separator here; RunPkzip() adds it and writes it back to gDestDir.
    gDestDir = fx.path("arc");
    gZipName = name;
    gFileSpec = fx.path("data") + "/*.*";
}
// The run leaves its completion message and a recent-archive entry behind, so callers that look at
// messages clear the boxes afterwards. It checks nothing itself.
QString MakeBackupZip(ToolFixture& fx, const QString& name = QStringLiteral("BACKUP.zip")) {
    SetUpBackupZip(fx, name);
    RunPkzip();
    return fx.path("arc/" + name);
}

} // namespace

class TestArchiveCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and, for one with a _data
    // function, around each of its rows.
    void init();
    void cleanup();

    void pkzipMakesArchive_data();
    void pkzipMakesArchive();
    void pkzipExistingArchiveQuestion_data();
    void pkzipExistingArchiveQuestion();
    void pkzipFailureReported();
    void pkunzipExtracts();
    void codeWordRoundTripAndPrivate();
    void zip2exeMakesProgram();
    void zip2exeOverwriteQuestionConcernsNeighbour();
    void zip2exeFailureReported();
    void toolMissing_data();
    void toolMissing();
    void toolCannotStart_data();
    void toolCannotStart();
    void windows95SuppressesCompletionMessages();
    void commentBatchReplacedAndTempTextRemoved();
    void commentReadBackWithoutGuessing();
    void namesWithShellCharacters();

public:
    // One connection is enough, because the runner lives as long as the test object and init()
    // hands the same one to the services each time.
    TestArchiveCommands() {
        // The tools get end of input at once, as if nobody answered their questions.
        connect(&runner, &ProcessRunner::started, this, [this] { runner.closeInput(); });
    }

private:
    // Call it right after building the fixture. Like the other helpers with checks in them, it
    // returns only from itself when a check fails.
    void useFixture(ToolFixture& fx);
    ProcessRunner runner;
    RecordingMessageService messages;
    // Optional, so that the scope can begin in init() and end in cleanup() rather than last as
    // long as the test object.
    std::optional<ServicesScope> services; // from init to cleanup
    QString previousDir;
};

void TestArchiveCommands::init() {
    ResetGlobals();
    // Has to follow ResetGlobals(). Tests that expect sub/b.txt in the archive rely on it, and
    // those that want no recursion turn it off themselves.
    gRecurse = true;
    messages.boxes.clear();
    // An answer left in the queue by a test that failed early would otherwise go to the next
    // test's first question.
    messages.answers.clear();
    services.emplace();
    services->SetToolRunner(&runner);
    services->SetVersionWord(nullptr);
    services->SetToday([] { return kToday; });
    previousDir = QDir::currentPath();
}

void TestArchiveCommands::cleanup() {
    services.reset();
    // The working directory was the fixture's temporary one, which is gone once the test returns;
    // this goes back to one that still exists.
    QDir::setCurrent(previousDir);
}

// The program's directory is the working directory, as after start-up.
void TestArchiveCommands::useFixture(ToolFixture& fx) {
    // List files such as "@temp.lst" are given by relative name, so they are found only while this
    // is the working directory.
    QVERIFY(QDir::setCurrent(fx.program));
    gPkzipDir = fx.program;
    // The names serve the member lists: c.TXT shows that upper case is kept, and sub/b.txt appears
    // only with recursion. WriteFile() is relied on to create data/ and data/sub/.
    WriteFile(fx.path("data/a.txt"), "alpha\n");
    WriteFile(fx.path("data/c.TXT"), "gamma\n");
    WriteFile(fx.path("data/sub/b.txt"), "beta\n");
    QDir().mkpath(fx.path("arc"));
    QDir().mkpath(fx.path("out"));
}

void TestArchiveCommands::pkzipMakesArchive_data() {
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("span");
    // Either form must come out the same: "arc" gains its separator and "arc/" keeps the one it
    // has, so the test expects "arc/" in all rows.
    QTest::addColumn<QString>("destSuffix"); // a destination with or without its trailing separator
    // The members depend on recursion alone; spanning must not change them. They are compared in
    // order, so the lists have to stay sorted as ReadZip() returns them.
    QTest::addColumn<QStringList>("members");
    QTest::newRow("recursion on, spanning off")
        << true << false << "" << QStringList{"a.txt", "c.TXT", "sub/b.txt"};
    QTest::newRow("recursion on, spanning on")
        << true << true << "/" << QStringList{"a.txt", "c.TXT", "sub/b.txt"};
    QTest::newRow("recursion off, spanning on") << false << true << "" << QStringList{"a.txt", "c.TXT"};
    QTest::newRow("recursion off, spanning off") << false << false << "/" << QStringList{"a.txt", "c.TXT"};
}

void TestArchiveCommands::pkzipMakesArchive() {
    QFETCH(bool, recurse);
    QFETCH(bool, span);
    QFETCH(QString, destSuffix);
    QFETCH(QStringList, members);
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    gDestDir = fx.path("arc") + destSuffix;
    gZipName = "BACKUP.zip";
    gFileSpec = fx.path("data") + "/*.*";
    gRecurse = recurse;
    gSpan = span;

    RunPkzip();

    const QString archive = fx.path("arc/BACKUP.zip");
    // The command stores the completed directory in the global. Other tests build on this when
    // they join gDestDir and gZipName without a separator.
    QCOMPARE(gDestDir, fx.path("arc") + "/");
    // Also guards the boxes[0] lines that follow, since it proves that there is exactly one box.
    QCOMPARE(messages.texts(), QStringList{"BACKUP.zip made."});
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Information);
    QCOMPARE(messages.boxes[0].title, kProgramTitle);
    const ZipReport zip = ReadZip(archive);
    QVERIFY(zip.intact);
    QCOMPARE(zip.names, members);
    QCOMPARE(gRecentZips[0], RecentEntry(archive, kToday));
    // The list of recent archives must reach the settings file during the run itself; nothing here
    // asks for it to be saved.
    QVERIFY(ReadFile(fx.program + "/mordane.INI").contains(archive.toUtf8()));
}

void TestArchiveCommands::pkzipExistingArchiveQuestion_data() {
    QTest::addColumn<QString>("existingName");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("No: nothing runs") << "BACKUP.zip" << MsgAnswer::No;
    QTest::newRow("Yes: files added") << "BACKUP.zip" << MsgAnswer::Yes;
}

void TestArchiveCommands::pkzipExistingArchiveQuestion() {
    QFETCH(QString, existingName);
    QFETCH(MsgAnswer, answer);
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    const QString existing = fx.path("arc/" + existingName);
    // An archive made before, holding c.TXT only.
    QCOMPARE(Run(fx.toolPath("pkzip"), {existing, "c.TXT"}, fx.path("data")).exitCode, 0);
    // The earlier archive was made by calling the tool directly, so there is no message and no
    // recent-archive entry from it. These bytes let the No row prove that the file was not
    // touched.
    const QByteArray before = ReadFile(existing);
    gDestDir = fx.path("arc");
    gZipName = "BACKUP.zip";
    gFileSpec = fx.path("data") + "/a.txt";
    gRecurse = false;
    // Queued before the run, because the command asks its question in the middle of RunPkzip().
    messages.answers.enqueue(answer);

    RunPkzip();

    QCOMPARE(messages.boxes[0].text, QStringLiteral("Zipfile exists, add files?"));
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Question);
    QCOMPARE(messages.boxes[0].buttons, MsgButtons::YesNo);
    if (answer == MsgAnswer::No) {
        // The question is the single box: after No there is neither a completion nor a failure
        // message, and the settings file is not even created.
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(ReadFile(existing), before);
        QVERIFY(gRecentZips[0].isEmpty());
        QVERIFY(!QFile::exists(fx.program + "/mordane.INI"));
    } else {
        // Skips the question at index 0 and leaves the messages that came after the answer.
        QCOMPARE(messages.texts().mid(1), QStringList{"BACKUP.zip made."});
        // a.txt stands first although it was added second, so the names are expected in name
        // order, not in the order of adding.
        QCOMPARE(ReadZip(existing).names, (QStringList{"a.txt", "c.TXT"}));
        QCOMPARE(gRecentZips[0], RecentEntry(existing, kToday));
    }
}

void TestArchiveCommands::pkzipFailureReported() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    gDestDir = fx.path("arc");
    gZipName = "BACKUP.zip";
    // No file in data/ ends in .none, so the tool starts but finds nothing to do.
    gFileSpec = fx.path("data") + "/*.none";
    gRecurse = false;

    // Nothing to add: no archive appears, and the message says so.
    RunPkzip();
    QCOMPARE(messages.headlines(), QStringList{"Archive Failure"});
    // headlines() was compared with the bare headline above; texts() gives the whole message,
    // which must also carry the tool's own reason.
    QVERIFY2(messages.texts()[0].contains("nothing to add"), qPrintable(messages.texts()[0]));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("UNKNOWN ERROR"));
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Stop);
    const QString archive = fx.path("arc/BACKUP.zip");
    QVERIFY(gRecentZips[0].isEmpty()); // never made, never entered

    // A failed run beside an archive made earlier leaves that archive as it was;
    // it is not reported as made.
    WriteFile(fx.path("data/x.txt"), "x\n");
    gFileSpec = fx.path("data") + "/x.txt";
    messages.boxes.clear();
    RunPkzip();
    QCOMPARE(messages.texts(), QStringList{"BACKUP.zip made."});
    const QByteArray made = ReadFile(archive);
    messages.boxes.clear();
    gFileSpec = fx.path("data") + "/*.none";
    // No answer is queued, so the message double's default decides, and the run goes on to its
    // failure.
    RunPkzip(); // "Zipfile exists, add files?" answered Yes
    QCOMPARE(messages.headlines(), (QStringList{"Zipfile exists, add files?", "Archive Failure"}));
    // Compared byte by byte, so even a rewrite with the same members would be noticed.
    QCOMPARE(ReadFile(archive), made);
    // The second slot is filled although the last run failed, because BACKUP.zip was there after
    // it. The failed run at the top left no archive and entered nothing.
    QCOMPARE(gRecentZips[1], RecentEntry(archive, kToday));
}

void TestArchiveCommands::pkunzipExtracts() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    const QString archive = MakeBackupZip(fx);
    // Drops the completion message from making the archive, so that index 0 below belongs to the
    // unpacking.
    messages.boxes.clear();

    // Whole archive, directories restored.
    gDestDir = fx.path("out/all");
    QDir().mkpath(gDestDir);
    gUnzipSpec = archive;
    RunPkunzip();
    QCOMPARE(messages.texts(), QStringList{"Unarchiving complete."});
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Information);
    QCOMPARE(ReadFile(fx.path("out/all/sub/b.txt")), QByteArray("beta\n"));
    QCOMPARE(ReadFile(fx.path("out/all/a.txt")), QByteArray("alpha\n"));

    // Only the members in the list file of the working directory.
    WriteFile(fx.program + "/temp.lst", "sub/b.txt\r\n");
    gDestDir = fx.path("out/some");
    QDir().mkpath(gDestDir);
    // The list is given as a second word after the archive's path. Its name is relative, and
    // useFixture() made the program directory the working one.
    gUnzipSpec = archive + " @temp.lst";
    RunPkunzip();
    QVERIFY(QFile::exists(fx.path("out/some/sub/b.txt")));
    // b.txt alone would also appear if the list were ignored; the absence of a.txt proves that it
    // was obeyed.
    QVERIFY(!QFile::exists(fx.path("out/some/a.txt")));

    // A failed run says what went wrong.
    messages.boxes.clear();
    gUnzipSpec = fx.path("arc/none.zip");
    RunPkunzip();
    QCOMPARE(messages.headlines(), QStringList{"Unarchiving failed. The zipfile was not found."});
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Stop);
}

void TestArchiveCommands::codeWordRoundTripAndPrivate() {
    // The space is deliberate in effect: a code split at it would reach the tool as "open" and
    // give another hash.
    const QByteArray code = "open s3same";
    {
        // What the tool receives: "-s" alone, the code in its environment.
        ToolFixture fx(ToolFixture::Tools::Stub);
        useFixture(fx);
        // The tool inherits this variable from the test process. No check stands between here and
        // qunsetenv(), so a failure cannot return early and leave it set for later tests.
        qputenv("STUB_RECORD", fx.path("record").toUtf8());
        gDestDir = fx.path("arc");
        gZipName = "BACKUP.zip";
        gFileSpec = "@temp.lst";
        // The switch is a piece of a command line with its own separator: a trailing space here,
        // where it stands before the archive, and a leading one for RunPkunzip(), where it stands
        // after it.
        gPassSwitch = "-s" + QString::fromUtf8(code) + " ";
        RunPkzip();
        gUnzipSpec = fx.path("arc/BACKUP.zip");
        gPassSwitch = " -s" + QString::fromUtf8(code);
        RunPkunzip();
        qunsetenv("STUB_RECORD");
        const auto runs = fx.records();
        QCOMPARE(runs.size(), 2);
        // The switch arrives as a bare "-s": the code is cut off it and does not show among the
        // arguments, which other processes can read.
        QCOMPARE(ToolFixture::arguments(runs[0]),
                 (QStringList{"-s", fx.path("arc/BACKUP.zip"), "-rp", "@temp.lst"}));
        QCOMPARE(ToolFixture::arguments(runs[1]),
                 (QStringList{fx.path("arc/BACKUP.zip"), "-s", "-d", gDestDir}));
        for (const auto& run : runs)
            QCOMPARE(ToolFixture::value(run, "code"), ToolFixture::codeHash(code));
        // Looks through the whole record, arguments and working directory included, for the code
        // in plain form; the record should hold its hash alone.
        QVERIFY(!ReadFile(fx.path("record")).contains(code));
    }
    // The real tools encrypt and decrypt with it.
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    // The list holds a full path, yet the member is expected as plain "a.txt" below: the
    // directories are not stored for a listed file.
    WriteFile(fx.program + "/temp.lst", (fx.path("data/a.txt") + "\r\n").toUtf8());
    gDestDir = fx.path("arc");
    gZipName = "SECRET.zip";
    gFileSpec = "@temp.lst";
    gPassSwitch = "-s" + QString::fromUtf8(code) + " ";
    messages.boxes.clear();
    RunPkzip();
    QCOMPARE(messages.texts(), QStringList{"SECRET.zip made."});
    const ZipReport zip = ReadZip(fx.path("arc/SECRET.zip"));
    QVERIFY(zip.encrypted);
    QCOMPARE(zip.names, QStringList{"a.txt"});
    // The run has just written its recent-archive entry to this file, so this is where a code kept
    // with the settings would show up.
    QVERIFY(!ReadFile(fx.program + "/mordane.INI").contains(code));

    gUnzipSpec = fx.path("arc/SECRET.zip");
    // Set again because RunPkunzip() needs the form with the leading space. Getting the plain text
    // back shows that both tools were given the same code.
    gPassSwitch = " -s" + QString::fromUtf8(code);
    gDestDir = fx.path("out");
    RunPkunzip();
    QCOMPARE(ReadFile(fx.path("out/a.txt")), QByteArray("alpha\n"));
}

void TestArchiveCommands::zip2exeMakesProgram() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    // With the suffix in upper case, the test also shows how the name is formed: BACKUP.ZIP
    // becomes BACKUP.exe, the base kept and the suffix replaced.
    MakeBackupZip(fx, "BACKUP.ZIP");
    messages.boxes.clear();

    // RunZip2Exe() takes the archive twice: the full path here and the bare name in gFileSpec,
    // which the failure message uses.
    gSelfZipPath = fx.path("arc/BACKUP.ZIP");
    gFileSpec = "BACKUP.ZIP";
    gDestDir = fx.path("out");
    RunZip2Exe();
    QCOMPARE(messages.texts(), QStringList{"BACKUP.exe made"});
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Information);
    // The program still reads as a zipfile with the same members, so the archive is carried inside
    // it.
    QCOMPARE(ReadZip(fx.path("out/BACKUP.exe")).names, (QStringList{"a.txt", "c.TXT", "sub/b.txt"}));
    QVERIFY(QFileInfo(fx.path("out/BACKUP.exe")).isExecutable());
}

void TestArchiveCommands::zip2exeOverwriteQuestionConcernsNeighbour() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    MakeBackupZip(fx, "BACKUP.ZIP");
    gSelfZipPath = fx.path("arc/BACKUP.ZIP");
    gFileSpec = "BACKUP.ZIP";
    gDestDir = fx.path("out");

    // Beside the archive: the question, and No runs nothing.
    WriteFile(fx.path("arc/BACKUP.exe"), "old\n");
    messages.boxes.clear();
    messages.answers.enqueue(MsgAnswer::No);
    RunZip2Exe();
    // The question is about the file beside the archive, arc/BACKUP.exe, although the program
    // would go to out/.
    QCOMPARE(messages.texts(), QStringList{fx.path("arc/BACKUP.exe") + " exists, overwrite?"});
    QCOMPARE(messages.boxes[0].buttons, MsgButtons::YesNo);
    QVERIFY(!QFile::exists(fx.path("out/BACKUP.exe")));

    // Only in the destination: no question from the command. The tool asks
    // its own, gets no answer and leaves the old file, which is not reported as made.
    QVERIFY(QFile::remove(fx.path("arc/BACKUP.exe")));
    WriteFile(fx.path("out/BACKUP.exe"), "old\n");
    messages.boxes.clear();
    RunZip2Exe();
    QCOMPARE(messages.headlines(), QStringList{"BACKUP.ZIP conversion unsuccessful!"});
    QCOMPARE(ReadFile(fx.path("out/BACKUP.exe")), QByteArray("old\n"));
}

void TestArchiveCommands::zip2exeFailureReported() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    // These are 17 bytes, fewer than the 22 that the end record of even an empty zipfile takes,
    // hence the "too short" reason expected below.
    WriteFile(fx.path("arc/NOTAZIP.zip"), "no archive at all");
    gSelfZipPath = fx.path("arc/NOTAZIP.zip");
    gFileSpec = "NOTAZIP.zip";
    gDestDir = fx.path("out");
    RunZip2Exe();
    QCOMPARE(messages.headlines(), QStringList{"NOTAZIP.zip conversion unsuccessful!"});
    QVERIFY2(messages.texts()[0].contains("too short to be a zipfile"), qPrintable(messages.texts()[0]));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("UNKNOWN ERROR"));
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Stop);
}

void TestArchiveCommands::toolMissing_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("message");
    // The messages name the tools in upper case with .EXE, while the files removed by the test are
    // called pkzip, pkunzip and zip2exe.
    QTest::newRow("pkzip") << "pkzip"
                           << "PKZIP.EXE not found!";
    QTest::newRow("pkunzip") << "pkunzip"
                             << "PKUNZIP.EXE not found!";
    QTest::newRow("zip2exe") << "zip2exe"
                             << "ZIP2EXE.EXE not found!";
}

namespace {
// Call it while all tools are still in working order: for pkunzip and zip2exe it first makes an
// archive with the real pkzip. For pkzip it only sets the globals.
void PrepareCommand(ToolFixture& fx, const QString& tool) {
    SetUpBackupZip(fx);
    if (tool != "pkzip") {
        gSelfZipPath = MakeBackupZip(fx); // an archive to work on
        gUnzipSpec = gSelfZipPath;
        // MakeBackupZip() left the wild card for data/ in here; RunZip2Exe() needs the archive's
        // name instead.
        gFileSpec = "BACKUP.zip";
        gDestDir = fx.path("out");
    }
}
// Any name other than pkzip and pkunzip runs RunZip2Exe(), so a new tool in the data rows needs a
// branch of its own.
void RunCommand(const QString& tool) {
    if (tool == "pkzip")
        RunPkzip();
    else if (tool == "pkunzip")
        RunPkunzip();
    else
        RunZip2Exe();
}
} // namespace

void TestArchiveCommands::toolMissing() {
    QFETCH(QString, tool);
    QFETCH(QString, message);
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    PrepareCommand(fx, tool);
    // Taken after PrepareCommand(), whose own run of pkzip may have added an entry and written the
    // settings. What is compared later is the effect of the failed command alone.
    const auto recentBefore = gRecentZips;
    const QByteArray settingsBefore = ReadFile(fx.program + "/mordane.INI");
    QVERIFY(QFile::remove(fx.toolPath(tool)));
    messages.boxes.clear();

    RunCommand(tool);

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.boxes[0].title, QStringLiteral("CHECK PATH"));
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Stop);
    QCOMPARE(messages.boxes[0].buttons, MsgButtons::Ok);
    QCOMPARE(gRecentZips, recentBefore);
    QCOMPARE(ReadFile(fx.program + "/mordane.INI"), settingsBefore);
    // Matters for the zip2exe row, the one command that could create this file.
    QVERIFY(!QFile::exists(fx.path("out/BACKUP.exe")));
}

void TestArchiveCommands::toolCannotStart_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("texts");
    // An empty list means no box at all, not a box without text.
    QTest::newRow("pkzip ends silently") << "pkzip" << QStringList{};
    QTest::newRow("pkunzip ends silently") << "pkunzip" << QStringList{};
    QTest::newRow("zip2exe checks for its program")
        << "zip2exe" << QStringList{"BACKUP.zip conversion unsuccessful!"};
}

void TestArchiveCommands::toolCannotStart() {
    QFETCH(QString, tool);
    QFETCH(QStringList, texts);
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    PrepareCommand(fx, tool);
    const auto recentBefore = gRecentZips;
    // The file is there but has no run bit (which stops root as well).
    QVERIFY(QFile::setPermissions(fx.toolPath(tool), QFile::ReadOwner | QFile::WriteOwner));
    messages.boxes.clear();

    RunCommand(tool);

    QCOMPARE(messages.headlines(), texts);
    QCOMPARE(gRecentZips, recentBefore);
}

void TestArchiveCommands::windows95SuppressesCompletionMessages() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    // 3.95 on a command's first question only: the flag is taken once, first.
    int asked = 0;
    ServicesScope version;
    // The low byte is the major number and the high byte the minor one: 0x5F03 is 3 and 95, 0x0A03
    // is 3 and 10. A command that asked a second time would get 3.10 and show its message.
    version.SetVersionWord([&asked] { return ++asked == 1 ? 0x5F03u : 0x0A03u; });
    // Starts the count afresh, so each command meets 3.95 on its first question, and then checks
    // that it asked exactly once.
    const auto run = [&asked](auto command) {
        asked = 0;
        command();
        QCOMPARE(asked, 1);
    };
    // The four runs build on each other: the archive made by the first is what RunPkunzip() and
    // RunZip2Exe() work on later.
    SetUpBackupZip(fx);
    run(RunPkzip);
    gFileSpec = fx.path("data") + "/*.none";
    gZipName = "NONE.zip";
    run(RunPkzip); // would be "Archive Failure"
    gUnzipSpec = fx.path("arc/BACKUP.zip");
    gDestDir = fx.path("out");
    run(RunPkunzip);
    gSelfZipPath = gUnzipSpec;
    gFileSpec = "BACKUP.zip";
    run(RunZip2Exe);

    // Nothing is shown for the successes or for the failure of NONE.zip. The files checked below
    // prove that the tools ran all the same.
    QCOMPARE(messages.texts(), QStringList{});
    QVERIFY(QFile::exists(fx.path("arc/BACKUP.zip")));
    QVERIFY(QFile::exists(fx.path("out/a.txt")));
    QVERIFY(QFile::exists(fx.path("out/BACKUP.exe")));
    // The recent-archive list still gains the archive that was made, and only that one.
    QCOMPARE(gRecentZips[0], RecentEntry(fx.path("arc/BACKUP.zip"), kToday));
    // NONE.zip was not made and so not entered; unpacking and conversion add no entry either.
    QVERIFY(gRecentZips[1].isEmpty());
}

void TestArchiveCommands::commentBatchReplacedAndTempTextRemoved() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    const auto membersBefore = ReadZip(MakeBackupZip(fx)).names;

    // Works without a separator between the two because RunPkzip() has left gDestDir ending in
    // "/".
    gZipFile = gDestDir + gZipName;
    // A code word set for the archive run stays out of the script.
    const QString code = QStringLiteral("n0t-in-script");
    gPassSwitch = "-s" + code + " ";
    // Two rounds are needed to tell replacing from appending: after the second, both the comment
    // and the one line of the batch file must be the new ones alone.
    for (const QByteArray comment : {"first comment", "second comment"}) {
        WriteFile(fx.program + "/temp.txt", comment + "\r\n");
        RunZipComment();
        QVERIFY(!QFile::exists(fx.program + "/temp.txt"));
        // The line end written to temp.txt does not become part of the comment.
        QCOMPARE(ReadZip(gZipFile).comment, QString::fromUtf8(comment));
    }
    const QByteArray batch = ReadFile(fx.program + "/comment.bat");
    // Compared with CommentBatchLine() itself, so this checks what is written to the file and not
    // how the line is put together.
    QCOMPARE(batch, (CommentBatchLine(fx.program, gZipFile, fx.program) + "\n").toUtf8());
    QCOMPARE(batch.count('\n'), 1);
    QVERIFY(!batch.contains(code.toUtf8()));
    // Setting a comment rewrites part of the archive, so the members are checked to be the same as
    // before.
    QCOMPARE(ReadZip(gZipFile).names, membersBefore);

    // With pkzip gone the run fails; the comment file is still removed, and
    // the message says the comment was not set.
    QVERIFY(QFile::remove(fx.toolPath("pkzip")));
    WriteFile(fx.program + "/temp.txt", "third\r\n");
    messages.boxes.clear();
    RunZipComment();
    QVERIFY(!QFile::exists(fx.program + "/temp.txt"));
    QCOMPARE(messages.headlines(), QStringList{"The comment could not be set."});
    QCOMPARE(messages.boxes[0].icon, MsgIcon::Stop);
    // The failed run must leave the earlier comment in place, neither cleared nor replaced by
    // "third".
    QCOMPARE(ReadZip(gZipFile).comment, QStringLiteral("second comment"));
}

// A member name without a dot or a slash and a comment that looks like one are
// told apart: no comment and README, then the comment README.
void TestArchiveCommands::commentReadBackWithoutGuessing() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    WriteFile(fx.path("plain/README"), "read me\n");
    gZipFile = fx.path("arc/PLAIN.zip");
    // The tool is run directly from plain/, so the member is stored under the bare name README.
    QCOMPARE(Run(fx.toolPath("pkzip"), {gZipFile, "README"}, fx.path("plain")).exitCode, 0);
    ZipReport zip = ReadZip(gZipFile);
    QCOMPARE(zip.names, QStringList{"README"});
    QCOMPARE(zip.comment, QString());

    WriteFile(fx.program + "/temp.txt", "README\r\n");
    RunZipComment();
    zip = ReadZip(gZipFile);
    // Name and comment are now the same word, so a reader that told them apart by their looks
    // would lose one or list it twice.
    QCOMPARE(zip.names, QStringList{"README"});
    QCOMPARE(zip.comment, QStringLiteral("README"));
}

void TestArchiveCommands::namesWithShellCharacters() {
    ToolFixture fx(ToolFixture::Tools::Real);
    useFixture(fx);
    // Run, the hidden commands would leave a marker in the working directory.
    const QString marker = fx.program + "/marker";
    // Holds both kinds of quotes, two forms of command substitution, and the signs for sequence,
    // background, pipe and redirection. A slash is left out, since it could not be part of a file
    // name.
    const QString odd = "it's a \"test\"; $(touch marker) `touch marker` & more | x > y";
    const QString dataDir = fx.path("data/" + odd);
    WriteFile(dataDir + "/" + odd + ".txt", "odd content\n");
    const QString arcDir = fx.path("arc/" + odd);
    QDir().mkpath(arcDir);

    // The main window's list file: one full path a line.
    WriteFile(fx.program + "/temp.lst", (dataDir + "/" + odd + ".txt\r\n").toUtf8());
    gDestDir = arcDir;
    gZipName = odd + ".zip";
    gFileSpec = "@temp.lst";
    RunPkzip();
    const QString archive = arcDir + "/" + odd + ".zip";
    QCOMPARE(messages.texts(), QStringList{odd + ".zip made."});
    // A list line is taken whole up to its end, so the spaces and quotes in the path do not split
    // it into several names.
    QCOMPARE(ReadZip(archive).names, QStringList{odd + ".txt"});

    gUnzipSpec = archive;
    gDestDir = fx.path("out/" + odd);
    QDir().mkpath(gDestDir);
    RunPkunzip();
    QCOMPARE(ReadFile(gDestDir + "/" + odd + ".txt"), QByteArray("odd content\n"));

    gZipFile = archive;
    // The comment text is harmless here; the odd part is the archive's path, which RunZipComment()
    // writes into its batch line and which must be quoted there correctly.
    WriteFile(fx.program + "/temp.txt", "odd comment\r\n");
    RunZipComment();
    QCOMPARE(ReadZip(archive).comment, QStringLiteral("odd comment"));

    // Comes last, so it covers making, unpacking and commenting together.
    QVERIFY(!QFile::exists(marker));
}

// Runs without a GUI application or a display, which is enough because the message boxes go to the
// recording double instead of the screen.
QTEST_GUILESS_MAIN(TestArchiveCommands)
#include "tst_ArchiveCommands.moc"
