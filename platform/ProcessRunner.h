// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The runner without a window: starts the tool as a child process from its
// argument vector (no shell), in the program's directory, and waits for its end
// by running a local event loop, so every window stays live and the wait costs
// no processor time. The tool's output is passed on as it comes, and its error
// and skipping lines are kept for the outcome; its standard input stays open
// for answers to its questions.

#include "platform/ToolRunner.h"

#include <QByteArray>
#include <QObject>

class QProcess;

class ProcessRunner : public QObject, public ToolRunner {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override;

    // Throws LaunchFailure: NotFound when the program file does not exist, Other
    // when it cannot be started or a tool is already running.
    ToolOutcome runAndWait(const CommandLine& command, int windowStyle) override;
    bool busy() const override;

    // To the running tool's standard input; nothing happens when none runs.
    void writeInput(const QByteArray& data);
    void closeInput();
    // Ends the running tool and everything it started; runAndWait then returns.
    void stop() override;

signals:
    void started(qint64 pid);
    void outputReceived(const QByteArray& data); // standard output and error as they come
    void finished();

private:
    QProcess* process = nullptr; // the running tool, while runAndWait waits
    bool stopRequested = false;
};
