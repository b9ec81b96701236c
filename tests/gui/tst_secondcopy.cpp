// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy started with an archive hands it to the running copy over the
// user's local socket and ends without a word; the running copy comes to the
// front and opens it, or opens it once its running job is done. The copies are
// real processes of the built program; where the running copy's window is
// looked at, that copy is this test's own window.

#include "GuiFixture.h"

#include "forms/ZIPFRM.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "platform/ToolRunner.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kSecondCopyEnds = 30000; // ms; the hand-over itself waits at most 10 s

// The built program in a program directory of its own, with settings naming
// that directory as the tool directory (so no first-run dialog opens).
QString InstallProgram(const QString& programDir) {
    const QString program = QDir(programDir).filePath("mordane");
    if (!QFile::copy(qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane", program))
        return {};
    harness::WriteFile(QDir(programDir).filePath("mordane.INI"),
                       programDir.toUtf8() + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    return program;
}

// An archive of one member, made by the project's pkzip.
bool MakeArchive(const QString& zip, const QString& member) {
    harness::WriteFile(member, "member text\n");
    return harness::Run(harness::Tool("pkzip"), {zip, member}).exitCode == 0;
}

QProcessEnvironment CopyEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "mordane.instance.info=true");
    return env;
}

// A copy of the program started in workDir; its output is kept apart.
std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args, const QString& workDir) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(args);
    process->setWorkingDirectory(workDir);
    process->setProcessEnvironment(CopyEnvironment());
    process->start();
    return process;
}

// Waits while the event loop runs, as the running copy in this process needs.
bool EndsWithin(QProcess& process, int ms) {
    QDeadlineTimer deadline(ms);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return process.state() == QProcess::NotRunning;
}

bool Listening(const QString& programDir) {
    return QFileInfo::exists(SingleInstance::SocketName(programDir));
}

// A runner whose tool runs until the test lets it end: during the run it calls
// `during` with the event loop running. In force while it lives.
class HeldRunner : public ToolRunner {
public:
    HeldRunner() { scope.SetToolRunner(this); }
    ToolOutcome runAndWait(const CommandLine&, int) override {
        running = true;
        if (during)
            during();
        running = false;
        return {};
    }
    bool busy() const override { return running; }

    std::function<void()> during;
    bool running = false;

private:
    ServicesScope scope;
};

} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The copies meet in a runtime directory of this test's own.
        QVERIFY(runtime.isValid());
        QCOMPARE(QFileInfo(runtime.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    // Two real copies: the second, started with a relative archive path from
    // another directory, ends at once and quietly; the first opens the archive.
    void archiveGoesToTheRunningCopy() {
        QTemporaryDir programDir, data;
        const QString program = InstallProgram(programDir.path());
        QVERIFY(!program.isEmpty());
        const QString zip = QDir(data.path()).filePath("My Archive.zip");
        QVERIFY(MakeArchive(zip, QDir(data.path()).filePath("notes.txt")));

        auto first = Start(program, {}, data.path());
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(programDir.path()), 10000);
        // Only the user may reach the socket.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(SingleInstance::SocketName(programDir.path())).constData(), &st),
                 0);
        QCOMPARE(st.st_mode & 077, 0u);

        auto second = Start(program, {"My", "Archive.zip"}, data.path()); // the words make one path
        QVERIFY(second->waitForFinished(kSecondCopyEnds));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardOutput(), QByteArray());

        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += first->readAllStandardError()).contains("opened: \"" + zip.toUtf8()),
                                 10000);
        QCOMPARE(first->state(), QProcess::Running);
        first->kill();
        first->waitForFinished();
    }

    // A copy that was killed leaves its socket behind; the next start takes the
    // name over, and its window comes to the front with the handed archive open.
    void staleSocketAndTheOpenedArchive() {
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        QTemporaryDir data;
        const QString program = InstallProgram(fx.programDir.path());
        QVERIFY(!program.isEmpty());
        const QString zip = QDir(data.path()).filePath("report.zip");
        QVERIFY(MakeArchive(zip, QDir(data.path()).filePath("report.txt")));

        auto crashed = Start(program, {}, data.path());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(fx.programDir.path()), 10000);
        ::kill(crashed->processId(), SIGKILL);
        QVERIFY(crashed->waitForFinished());
        QVERIFY(Listening(fx.programDir.path())); // the socket file is still there

        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        w.show();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        auto second = Start(program, {"report.zip"}, data.path());
        QVERIFY(EndsWithin(*second, kSecondCopyEnds));
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE(gUnzipSpec, zip);
        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(w.windowTitle(), QStringLiteral("UNARCHIVING"));
        QCOMPARE(w.UnZipFile->toolTip(), zip);
        QCOMPARE(w.LstView->count(), 1);
        QTRY_VERIFY(w.isActiveWindow());
        QVERIFY(fx.messages.boxes.isEmpty());
        w.close();
    }

    // While a tool runs, the running copy says it will open the archive when the
    // job is done, and does so then, after the job's own fresh start.
    void archiveDuringAJobOpensAfterIt() {
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        QTemporaryDir data;
        const QString program = InstallProgram(fx.programDir.path());
        QVERIFY(!program.isEmpty());
        const QString first = QDir(data.path()).filePath("first.zip");
        const QString later = QDir(data.path()).filePath("later.zip");
        QVERIFY(MakeArchive(first, QDir(data.path()).filePath("a.txt")));
        QVERIFY(MakeArchive(later, QDir(data.path()).filePath("b.txt")));
        harness::WriteFile(fx.path("pkunzip"), "#!/bin/sh\n");

        MainFrm w;
        QVERIFY(w.Form_Load(first));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        HeldRunner runner;
        QString specDuringJob;
        bool secondEnded = false;
        runner.during = [&] {
            auto second = Start(program, {later}, data.path());
            secondEnded = EndsWithin(*second, kSecondCopyEnds) && second->exitCode() == 0;
            QDeadlineTimer deadline(5000);
            while (!fx.messages.texts().join('\n').contains("will be opened") && !deadline.hasExpired())
                QTest::qWait(20);
            specDuringJob = gUnzipSpec;
        };
        QTest::mouseClick(w.CmndOK, Qt::LeftButton);
        QVERIFY(secondEnded);
        QCOMPARE(specDuringJob, first); // nothing changed under the running job
        QVERIFY(fx.messages.texts().contains(later + " will be opened when the running job is done."));
        // The help explains the message.
        QVERIFY(harness::ReadFile(qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane.hlp")
                    .contains("<tr><td>... will be opened when the running job is done.</td>"));
        QCOMPARE(gUnzipSpec, later);
        QCOMPARE(w.UnZipFile->toolTip(), later);
        QCOMPARE(w.LstView->count(), 1);
        w.close();
    }

private:
    QTemporaryDir runtime;
};

QTEST_MAIN(TestSecondCopy)
#include "tst_secondcopy.moc"
