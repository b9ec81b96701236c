// SPDX-License-Identifier: GPL-3.0-or-later
// The runner without a window: argument vector, working directory, private code
// word, the two launch-failure kinds, output and input while the tool runs, Stop.

#include "ToolFixture.h"
#include "platform/ProcessRunner.h"
#include "platform/Services.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <optional>
#include <unistd.h>

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    void init();
    void argumentsReachToolUnchanged();
    void codeWordOnlyInEnvironment();
    void launchFailures();
    void nestedRunWhileBusyFails();
    void outputAndInputWhileRunning();
    void stopEndsToolAndItsChildren();
    void outcomeOfRun_data();
    void outcomeOfRun();

private:
    // Turns the exception of a failed start into a value that QCOMPARE can check. The outcome of a
    // started run is dropped, so nullopt says only that the tool could be launched, not that it
    // succeeded.
    static std::optional<LaunchFailure::Kind> failureOf(ProcessRunner& r, const CommandLine& c) {
        try {
            r.runAndWait(c, 1);
        } catch (const LaunchFailure& f) {
            return f.kind;
        }
        return std::nullopt;
    }
};

// Qt Test calls this before every test function and every data row. Without it the "wait" mode of
// one test would still be set in the next.
void TestProcessRunner::init() {
    qunsetenv("STUB_MODE");
    qunsetenv("STUB_EXIT");
    qunsetenv("STUB_LINES");
    qunsetenv(kCodeWordVariable);
}

void TestProcessRunner::argumentsReachToolUnchanged() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_RECORD", fx.path("record").toUtf8());
    // Each entry would come out differently if a shell saw it: blanks and quotes would split or
    // vanish, the two touch commands would create the marker, `id` and *.* would be replaced, and
    // the empty last argument would be lost.
    const QStringList args{"/my arc/it's a \"b\".zip",
                           "a;touch " + fx.path("marker"),
                           "$(touch " + fx.path("marker") + ")",
                           "`id`",
                           "*.*",
                           "line\nbreak",
                           ""};
    ProcessRunner runner;
    runner.runAndWait(CommandLine::Masked(fx.toolPath("pkzip"), args, "shown text", ""), 1);
    const auto runs = fx.records();
    // A failed QCOMPARE leaves the test function, so runs[0] is read only when there is a record.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(ToolFixture::arguments(runs[0]), args);
    // No directory was passed to the runner; the tool must still start in the fixture's program
    // directory.
    QCOMPARE(ToolFixture::value(runs[0], "cwd"), fx.program);
    QCOMPARE(ToolFixture::value(runs[0], "code"), QStringLiteral("none"));
    QVERIFY(!QFile::exists(fx.path("marker")));
    QVERIFY(!runner.busy());
}

void TestProcessRunner::codeWordOnlyInEnvironment() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_RECORD", fx.path("record").toUtf8());
    const QByteArray code = "c0de w0rd";
    ProcessRunner runner;
    // The vector carries a bare "-s" and the shown text has one star per byte of the code, nine
    // for "c0de w0rd". The code itself is only in the last parameter.
    const CommandLine cmd = CommandLine::Masked(
        fx.toolPath("pkunzip"), {"/arc/B.zip", "-s", "-d", "/out"},
        "/pk/pkunzip /arc/B.zip -s" + QString(code.size(), '*') + " -d /out", QString::fromUtf8(code));
    runner.runAndWait(cmd, 1);
    // A variable left in the program's own environment never reaches a tool
    // that was given no code word.
    qputenv(kCodeWordVariable, "stale");
    runner.runAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {"/arc/B.zip"}, "", ""), 1);

    const auto runs = fx.records();
    QCOMPARE(runs.size(), 2);
    // The record holds a hash of the code word, so the test can prove its arrival and still demand
    // below that the plain bytes appear nowhere in the file.
    QCOMPARE(ToolFixture::value(runs[0], "code"), ToolFixture::codeHash(code));
    QCOMPARE(ToolFixture::arguments(runs[0]), (QStringList{"/arc/B.zip", "-s", "-d", "/out"}));
    QFile record(fx.path("record"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(!record.readAll().contains(code));
    QCOMPARE(ToolFixture::value(runs[1], "code"), QStringLiteral("none"));
}

void TestProcessRunner::launchFailures() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    ProcessRunner runner;
    QVERIFY(QFile::remove(fx.toolPath("pkzip")));
    // The path names nothing now, which must be told apart from a file that exists but can't be
    // started.
    QCOMPARE(failureOf(runner, CommandLine::Masked(fx.toolPath("pkzip"), {}, "", "")),
             LaunchFailure::NotFound);
    // No run bit at all: not even root may start it.
    QVERIFY(QFile::setPermissions(fx.toolPath("zip2exe"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QCOMPARE(failureOf(runner, CommandLine::Masked(fx.toolPath("zip2exe"), {}, "", "")),
             LaunchFailure::Other);
    // A directory exists but is no program.
    QCOMPARE(failureOf(runner, CommandLine::Masked(fx.program, {}, "", "")), LaunchFailure::Other);
    QVERIFY(!runner.busy());
    // The runner is usable again after a failure.
    QCOMPARE(failureOf(runner, CommandLine::Masked(fx.toolPath("pkunzip"), {}, "", "")), std::nullopt);
    // RunAndWait answers a failed start as the run's end.
    ServicesScope services;
    // RunAndWait takes no runner and uses the one registered here. The runner is declared before
    // the scope, so it is destroyed after it and the pointer stays valid throughout.
    services.SetToolRunner(&runner);
    // The three calls repeat the cases from above: removed, not executable, intact. Here the kind
    // of failure arrives as an end value, and no exception may leave the call.
    QCOMPARE(RunAndWait(CommandLine::Masked(fx.toolPath("pkzip"), {}, "", ""), 1).end, ToolEnd::NotFound);
    QCOMPARE(RunAndWait(CommandLine::Masked(fx.toolPath("zip2exe"), {}, "", ""), 1).end,
             ToolEnd::CouldNotStart);
    QCOMPARE(RunAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {}, "", ""), 1).end, ToolEnd::Finished);
}

void TestProcessRunner::nestedRunWhileBusyFails() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_RECORD", fx.path("record").toUtf8());
    qputenv("STUB_MODE", "wait");
    ProcessRunner runner;
    // Starts empty, so the comparison with Other also fails if the slot never ran or if the nested
    // start went through.
    std::optional<LaunchFailure::Kind> nested;
    bool busyWhileRunning = false;
    // The slot runs inside the outer runAndWait. closeInput comes last, so that the first tool is
    // still waiting on its input when the second start is tried.
    connect(&runner, &ProcessRunner::started, this, [&] {
        busyWhileRunning = runner.busy();
        nested = failureOf(runner, CommandLine::Masked(fx.toolPath("pkunzip"), {}, "", ""));
        runner.closeInput();
    });
    runner.runAndWait(CommandLine::Masked(fx.toolPath("pkzip"), {}, "", ""), 1);
    QVERIFY(busyWhileRunning);
    QCOMPARE(nested, LaunchFailure::Other);
    // The refused start must not leave the runner marked as busy after the first run has ended.
    QVERIFY(!runner.busy());
    QCOMPARE(fx.records().size(), 1); // the second tool never started
}

void TestProcessRunner::outputAndInputWhileRunning() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_MODE", "echo");
    ProcessRunner runner;
    QByteArray output;
    bool answered = false;
    // Output may come in pieces of any size, so the pieces are joined before the search. The
    // question stays in the joined text, and the flag keeps a later piece from sending the answer
    // again.
    connect(&runner, &ProcessRunner::outputReceived, this, [&](const QByteArray& data) {
        output += data;
        // The question arrives while the tool still waits for its answer.
        if (!answered && output.contains("Answer (y/n)?")) {
            answered = true;
            runner.writeInput("yes, please\n");
        }
    });
    // A spy records only what is emitted after its construction, so it has to exist before the
    // run.
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    runner.runAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {}, "", ""), 1);
    QVERIFY(answered);
    // The question ends without a newline, so a runner that held output back until a line was
    // complete would never get it answered.
    QCOMPARE(output, QByteArray("Answer (y/n)?got: yes, please\n"));
    QCOMPARE(finished.size(), 1);
}

void TestProcessRunner::stopEndsToolAndItsChildren() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    // A shell script with a child of its own, as "comment.bat" runs pkzip.
    QFile script(fx.program + "/long.sh");
    QVERIFY(script.open(QIODevice::WriteOnly));
    // If Stop killed only the sleep, the shell would go on and create the "after" file; if it
    // killed only the shell, the sleep would remain in the process group. The checks below cover
    // both.
    script.write("sleep 300\ntouch " + fx.path("after").toUtf8() + "\n");
    script.close();
    ProcessRunner runner;
    qint64 pid = 0;
    connect(&runner, &ProcessRunner::started, this, [&](qint64 p) {
        pid = p;
        runner.stop();
    });
    const ToolOutcome outcome =
        runner.runAndWait(CommandLine::Masked("/bin/sh", {fx.program + "/long.sh"}, "", ""), 1);
    QCOMPARE(outcome.end, ToolEnd::Stopped);
    QVERIFY(!outcome.succeeded());
    // Must come before the kill below: with pid still 0, the negated value would address the
    // test's own process group. Signal 0 sends nothing and only asks whether the group exists.
    QVERIFY(pid > 0);
    QVERIFY(!runner.busy());
    QVERIFY(!QFile::exists(fx.path("after")));
    // Nothing of the tool's process group is left (the sleep included).
    QTRY_VERIFY(::kill(-static_cast<pid_t>(pid), 0) != 0);
}

// The run answers its exit code, its error lines (standard error) and the
// members it skipped, a bounded number of each.
void TestProcessRunner::outcomeOfRun_data() {
    QTest::addColumn<QByteArray>("exitCode");
    QTest::addColumn<int>("lines");
    QTest::newRow("failed, two error lines") << QByteArray("3") << 2;
    QTest::newRow("succeeded") << QByteArray("0") << 0;
    QTest::newRow("more error lines than are kept") << QByteArray("1") << 250;
}

void TestProcessRunner::outcomeOfRun() {
    QFETCH(QByteArray, exitCode);
    QFETCH(int, lines);
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_MODE", "report");
    qputenv("STUB_EXIT", exitCode);
    qputenv("STUB_LINES", QByteArray::number(lines));
    ProcessRunner runner;
    const ToolOutcome outcome = runner.runAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {}, "", ""), 1);
    QCOMPARE(outcome.end, ToolEnd::Finished);
    QCOMPARE(outcome.exitCode, exitCode.toInt());
    QCOMPARE(outcome.succeeded(), exitCode == "0");
    QCOMPARE(outcome.skippedLines.lines, QStringList{"Skipping: b (wrong code word)"});
    // The total counts all error lines while the list is capped: 250 lines give a total of 250 and
    // 200 kept, the last being "stub: error 200". The first lines are kept, not the latest.
    QCOMPARE(outcome.errorLines.total, lines);
    QCOMPARE(outcome.errorLines.lines.size(), qMin<qsizetype>(lines, KeptLines::kKept));
    if (lines > 0) {
        QCOMPARE(outcome.errorLines.lines.first(), QStringLiteral("stub: error 1"));
        QCOMPARE(outcome.errorLines.lines.last(), QStringLiteral("stub: error %1").arg(qMin(lines, 200)));
    }
}

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_ProcessRunner.moc"
