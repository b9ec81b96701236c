// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessRunner.h"

#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "platform/ToolOutcome.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner() {
    ProcessRunner::stop(); // this class's own: a derived runner is gone by now
}

bool ProcessRunner::busy() const {
    return process != nullptr;
}

ToolOutcome ProcessRunner::runAndWait(const CommandLine& command, int /*windowStyle*/) {
    // A second tool while one runs would share the work files with it.
    if (busy())
        throw LaunchFailure{LaunchFailure::Other};
    if (!QFileInfo::exists(command.program))
        throw LaunchFailure{LaunchFailure::NotFound};

    QProcess child;
    child.setProgram(command.program);
    child.setArguments(command.arguments);
    child.setWorkingDirectory(WorkDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kCodeWordVariable));
    if (!command.codeWord.isEmpty())
        env.insert(QString::fromLatin1(kCodeWordVariable), command.codeWord);
    child.setProcessEnvironment(env);
    // Its own process group, so that Stop also ends what the tool started (the
    // shell of "comment.bat" runs pkzip as its child).
    child.setChildProcessModifier([] { ::setpgid(0, 0); });

    ToolOutcome outcome;
    OutputLines skipped(outcome.skippedLines, QStringLiteral("Skipping: "));
    OutputLines errors(outcome.errorLines);
    const auto passOutput = [this, &skipped](const QByteArray& bytes) {
        skipped.add(bytes);
        emit outputReceived(bytes);
    };
    const auto passErrors = [this, &errors](const QByteArray& bytes) {
        errors.add(bytes);
        emit outputReceived(bytes);
    };

    QEventLoop loop;
    connect(&child, &QProcess::readyReadStandardOutput, this,
            [&child, &passOutput] { passOutput(child.readAllStandardOutput()); });
    connect(&child, &QProcess::readyReadStandardError, this,
            [&child, &passErrors] { passErrors(child.readAllStandardError()); });
    connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);

    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted(-1))
        throw LaunchFailure{LaunchFailure::Other};
    // The input channel stays open after it: later questions reach the user.
    if (!command.input.isEmpty())
        child.write(command.input);

    process = &child;
    stopRequested = false;
    struct Clear {
        ProcessRunner* r;
        ~Clear() { r->process = nullptr; }
    } clear{this};
    emit started(child.processId());
    // finished is delivered only from the event loop, so a child that already
    // ended is seen here and never missed.
    if (child.state() != QProcess::NotRunning)
        loop.exec();
    // Output that arrived together with the end.
    const QByteArray restOut = child.readAllStandardOutput();
    if (!restOut.isEmpty())
        passOutput(restOut);
    const QByteArray restErr = child.readAllStandardError();
    if (!restErr.isEmpty())
        passErrors(restErr);
    skipped.finish();
    errors.finish();
    process = nullptr;
    // A tool that was asked to stop counts as stopped however it ended, also
    // when it cleaned up and left with an exit code of its own.
    outcome.exitCode = child.exitCode();
    if (stopRequested)
        outcome.end = ToolEnd::Stopped;
    else if (child.exitStatus() == QProcess::CrashExit)
        outcome.end = ToolEnd::Signalled;
    emit finished();
    return outcome;
}

void ProcessRunner::writeInput(const QByteArray& data) {
    if (process)
        process->write(data);
}

void ProcessRunner::closeInput() {
    if (process)
        process->closeWriteChannel();
}

void ProcessRunner::stop() {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // A first Stop lets the tools clean up after themselves; a tool that ignores
    // it is killed by the next one.
    const int sig = stopRequested ? SIGKILL : SIGTERM;
    stopRequested = true;
    const qint64 pid = process->processId();
    if (pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(pid), sig);
    ::kill(static_cast<pid_t>(pid), sig);
}
