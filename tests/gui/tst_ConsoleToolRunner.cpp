// SPDX-License-Identifier: GPL-3.0-or-later
// The program's runner with its console window: the title with the code word
// masked, output as a terminal shows it, typed lines to the tool, Stop, and the
// window going when the tool ends.

#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/ConsoleWindow.h"
#include "tests/runner/ToolFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

// Runs ConsoleToolRunner against stub tools steered by STUB_ environment variables. runAndWait
// blocks its caller but keeps events flowing, so a test that must act during a run connects to
// windowOpened first and works the window from a timer while the call waits. What it sees there
// goes into locals that are checked after the call returns, when the window may be gone. Two tests
// feed a ConsoleWindow directly, with no tool behind it.
class TestConsoleToolRunner : public QObject {
    Q_OBJECT
private slots:
    void init();
    void screenLikeTerminal_data();
    void screenLikeTerminal();
    void runShowsOutputAndPassesInput();
    void stopEndsLongRunningTool_data();
    void stopEndsLongRunningTool();
    void failedStartShowsNoWindow();
    void failedRunKeepsItsWindow();
    void answerMaskedWhileCodeWordAsked();

private:
    // Searches all top-level widgets by object name instead of asking the runner, so a window the
    // runner has let go of but left on screen still counts.
    static int consoleWindowsShown() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ConsoleWindow" && w->isVisible())
                ++n;
        return n;
    }
};

// Qt Test calls this before each test function and each data row, so no stub setting carries over
// from the one before.
void TestConsoleToolRunner::init() {
    qunsetenv("STUB_MODE");
    qunsetenv("STUB_RECORD");
    qunsetenv("STUB_EXIT");
    qunsetenv("STUB_LINES");
}

void TestConsoleToolRunner::screenLikeTerminal_data() {
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QString>("screen");
    QTest::newRow("lines") << QByteArrayList{"one\ntwo\n"} << "one\ntwo\n";
    // A carriage return goes back to the line's start and later text overwrites it. Both "Adding:
    // a  (55%)" and "Adding: a  done." are 16 characters, so nothing of the older text shows
    // through.
    QTest::newRow("progress overwrites its line")
        << QByteArrayList{"Adding: a  (10%)\rAdding: a  (55%)\rAdding: a  done.\nnext"}
        << "Adding: a  done.\nnext";
    // The return must be remembered across chunks and must not erase: "ab" replaces only "12" of
    // "12345", leaving "ab345".
    QTest::newRow("carriage return at a chunk's end") << QByteArrayList{"12345\r", "ab", "\n"} << "ab345\n";
    QTest::newRow("CR LF line ends") << QByteArrayList{"one\r\ntwo\r\n"} << "one\ntwo\n";
    QTest::newRow("open line continued")
        << QByteArrayList{"Overwrite (y/n)?", " x\n"} << "Overwrite (y/n)? x\n";
    // The two UTF-8 bytes of é, c3 and a9, arrive in different chunks, so the first has to be held
    // back until the second comes.
    QTest::newRow("character split between chunks")
        << QByteArrayList{QByteArray("caf\xc3", 4), QByteArray("\xa9\n", 2)} << QString::fromUtf8("café\n");
}

void TestConsoleToolRunner::screenLikeTerminal() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(QString, screen);
    ConsoleWindow w("title");
    for (const QByteArray& chunk : chunks)
        w.appendOutput(chunk);
    QCOMPARE(w.screenText(), screen);
}

void TestConsoleToolRunner::runShowsOutputAndPassesInput() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_RECORD", fx.path("record").toUtf8());
    qputenv("STUB_MODE", "progress");
    const QString code = QStringLiteral("t0p s3cret");
    // The argument list carries a bare -s and the code travels separately as the last parameter.
    // The display text has one asterisk per character, ten for this code.
    const CommandLine cmd =
        CommandLine::Masked(fx.toolPath("pkunzip"), {"/arc/B.zip", "-s", "-d", "/out"},
                            "/pk/pkunzip /arc/B.zip -s" + QString(code.size(), '*') + " -d /out", code);
    ConsoleToolRunner runner;
    QString title;
    bool busyWhileShown = false;
    bool shownWhileRunning = false;
    bool outputSeen = false;
    std::optional<LaunchFailure::Kind> nested;
    QStringList screen;
    // Connected before the run because the signal comes from inside runAndWait. The lambdas only
    // record what they see: a failed QVERIFY in one would return from the lambda, not from the
    // test.
    connect(&runner, &ConsoleToolRunner::windowOpened, this, [&](ConsoleWindow* w) {
        title = w->windowTitle();
        busyWhileShown = runner.busy();
        // A second command while this one waits starts nothing.
        try {
            // Expected to throw at once. If it were accepted, nested would stay empty and the
            // comparison below would fail.
            runner.runAndWait(CommandLine::Masked(fx.toolPath("pkzip"), {}, "/pk/pkzip", ""), 1);
        } catch (const LaunchFailure& f) {
            nested = f.kind;
        }
        // The tool has written its lines and now waits for an answer.
        QTimer::singleShot(0, this, [&, w] {
            // Waits in a nested event loop, inside the one that runAndWait keeps going, until the
            // tool's last line is on the screen.
            outputSeen = QTest::qWaitFor([w] { return w->screenText().contains("Working (100%), done.\n"); });
            // Copied now, since the window no longer exists for the checks after the run.
            screen = w->screenText().split('\n');
            shownWhileRunning = w->isVisible();
            QTest::keyClicks(w->TxtInput, "yes to all");
            // Return sends the typed line, which the tool needs before it can end and let
            // runAndWait return.
            QTest::keyClick(w->TxtInput, Qt::Key_Return);
        });
    });
    runner.runAndWait(cmd, 1);

    QCOMPARE(title, "/pk/pkunzip /arc/B.zip -s" + QString(code.size(), '*') + " -d /out");
    QVERIFY(!title.contains(code));
    QVERIFY(busyWhileShown);
    QVERIFY(shownWhileRunning);
    QVERIFY(outputSeen);
    QCOMPARE(nested, LaunchFailure::Other);
    QVERIFY(screen.contains("first line"));
    QVERIFY(screen.contains("an error line"));
    QVERIFY(screen.contains("Working (100%), done."));
    // The 10% text was overwritten in place by later progress, so it may not survive as a line of
    // its own.
    QVERIFY(!screen.join('\n').contains("Working (10%)"));
    const auto runs = fx.records();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(ToolFixture::value(runs[0], "input"), QStringLiteral("yes to all"));
    // The record is compared by the code's hash, and the next check makes sure the plain code is
    // not in it.
    QCOMPARE(ToolFixture::value(runs[0], "code"), ToolFixture::codeHash(code.toUtf8()));
    QVERIFY(!runs[0].join('\n').contains(code));
    // The window went with the tool.
    QVERIFY(!runner.busy());
    QCOMPARE(runner.window(), nullptr);
    QCOMPARE(consoleWindowsShown(), 0);
}

void TestConsoleToolRunner::stopEndsLongRunningTool_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop button") << "click";
    QTest::newRow("Enter on the focused Stop") << "enter";
    QTest::newRow("window closed") << "close";
}

void TestConsoleToolRunner::stopEndsLongRunningTool() {
    QFETCH(QString, how);
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_MODE", "wait"); // runs until its input ends, which never happens here
    ConsoleToolRunner runner;
    int ticks = 0;
    QTimer tick; // other work of the program goes on during the wait
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start(1);
    int stopsAsked = 0;
    int linesSent = 0;
    // Only the "enter" row tests the key, so the other rows start out as passed and share the
    // check at the end.
    bool stoppedByKey = how != "enter";
    connect(&runner, &ConsoleToolRunner::windowOpened, this, [&](ConsoleWindow* w) {
        connect(w, &ConsoleWindow::stopRequested, this, [&] { ++stopsAsked; });
        connect(w, &ConsoleWindow::inputEntered, this, [&] { ++linesSent; });
        // The window is the timer's context object, so the callback is dropped if the window is
        // destroyed within the 50 ms.
        QTimer::singleShot(50, w, [&, w] {
            if (how == "close") {
                w->close();
            } else if (how == "click") {
                QTest::mouseClick(w->CmndStop, Qt::LeftButton);
            } else {
                w->CmndStop->setFocus();
                QTest::keyClick(w->CmndStop, Qt::Key_Return);
                // keyClick delivers the key before it returns, so the count already tells whether
                // Return pressed the button. If not, the click below keeps runAndWait from waiting
                // forever, and the test still fails on stoppedByKey.
                stoppedByKey = stopsAsked == 1;
                if (!stoppedByKey) // the key was lost: end the tool all the same
                    QTest::mouseClick(w->CmndStop, Qt::LeftButton);
            }
        });
    });
    runner.runAndWait(CommandLine::Masked(fx.toolPath("zip2exe"), {"/arc/B.zip", "/out"},
                                          "/pk/zip2exe /arc/B.zip /out", ""),
                      1);
    QVERIFY(stoppedByKey);
    QCOMPARE(stopsAsked, 1);
    QCOMPARE(linesSent, 0); // Enter on Stop is no answer to the tool
    // The 1 ms timer can fire only if runAndWait lets events through while it waits.
    QVERIFY(ticks > 0);
    QCOMPARE(runner.window(), nullptr);
    QCOMPARE(consoleWindowsShown(), 0);
}

void TestConsoleToolRunner::failedStartShowsNoWindow() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    // Removes the fixture's tool, so the start itself fails and runAndWait throws instead of
    // returning an outcome.
    QVERIFY(QFile::remove(fx.toolPath("pkzip")));
    ConsoleToolRunner runner;
    int opened = 0;
    connect(&runner, &ConsoleToolRunner::windowOpened, this, [&] { ++opened; });
    std::optional<LaunchFailure::Kind> kind;
    try {
        runner.runAndWait(CommandLine::Masked(fx.toolPath("pkzip"), {}, "/pk/pkzip", ""), 1);
    } catch (const LaunchFailure& f) {
        kind = f.kind;
    }
    QCOMPARE(kind, LaunchFailure::NotFound);
    QCOMPARE(opened, 0);
    // The runner must be free again after the exception, or it would refuse the next command.
    QVERIFY(!runner.busy());
}

// A run that failed leaves its window open, showing what the tool wrote and
// how it ended; Close (or Escape) closes it, and the next run opens its own.
void TestConsoleToolRunner::failedRunKeepsItsWindow() {
    ToolFixture fx(ToolFixture::Tools::Stub);
    qputenv("STUB_MODE", "report");
    qputenv("STUB_EXIT", "2");
    qputenv("STUB_LINES", "1");
    ConsoleToolRunner runner;
    // A tool that ran and ended with a nonzero code is reported through the returned outcome, not
    // by an exception.
    const ToolOutcome outcome =
        runner.runAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {}, "/pk/pkunzip", ""), 1);
    QCOMPARE(outcome.exitCode, 2);
    // window() stands for a run in progress only. The window still on screen has moved to
    // keptWindows().
    QCOMPARE(runner.window(), nullptr);
    QCOMPARE(runner.keptWindows().size(), 1);
    ConsoleWindow* kept = runner.keptWindows()[0];
    QVERIFY(kept->isVisible());
    QCOMPARE(kept->windowTitle(), QStringLiteral("/pk/pkunzip"));
    QVERIFY(kept->screenText().contains("stub: error 1\n"));
    QVERIFY(kept->screenText().endsWith("pkunzip ended with exit code 2: it did not do all it was asked.\n"));
    // No tool is left to read an answer, so the input is disabled and the Stop button takes the
    // role of Close.
    QVERIFY(!kept->TxtInput->isEnabled());
    QCOMPARE(kept->CmndStop->text(), QStringLiteral("Close"));

    // The next run, a success, closes only its own window.
    qputenv("STUB_EXIT", "0");
    runner.runAndWait(CommandLine::Masked(fx.toolPath("pkunzip"), {}, "/pk/pkunzip", ""), 1);
    QCOMPARE(runner.keptWindows().size(), 1);
    QTest::keyClick(kept, Qt::Key_Escape);
    // Retries while events are processed, so the window may leave the list some time after the
    // key.
    QTRY_VERIFY(runner.keptWindows().isEmpty());
    QCOMPARE(consoleWindowsShown(), 0);
}

// The answer line is masked while the open line asks for a code word, and
// back to plain once the question is answered.
void TestConsoleToolRunner::answerMaskedWhileCodeWordAsked() {
    ConsoleWindow w("title");
    w.setToolRunning(true);
    QCOMPARE(w.TxtInput->echoMode(), QLineEdit::Normal);
    // The prompt comes in two chunks. "Enter code" alone does not mask; only the joined line
    // "Enter code word: " does, so the whole open line has to be looked at.
    w.appendOutput("Extracting: a.txt\nEnter code");
    QCOMPARE(w.TxtInput->echoMode(), QLineEdit::Normal);
    w.appendOutput(" word: ");
    QCOMPARE(w.TxtInput->echoMode(), QLineEdit::Password);
    QByteArray sent;
    connect(&w, &ConsoleWindow::inputEntered, this, [&](const QByteArray& line) { sent = line; });
    QTest::keyClicks(w.TxtInput, "s3cret");
    QTest::keyClick(w.TxtInput, Qt::Key_Return);
    // The window adds the line end itself, and the masked answer is not echoed to the screen.
    QCOMPARE(sent, QByteArray("s3cret\n"));
    QVERIFY(!w.screenText().contains("s3cret"));
    // Sending the answer is enough to unmask the field, before the tool writes anything more.
    QCOMPARE(w.TxtInput->echoMode(), QLineEdit::Normal);
    // A question of another kind is answered in the open.
    w.appendOutput("a.txt already exists. Overwrite (y/n/a/r)?");
    QCOMPARE(w.TxtInput->echoMode(), QLineEdit::Normal);
}

QTEST_MAIN(TestConsoleToolRunner)
#include "tst_ConsoleToolRunner.moc"
