// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's runner: each tool runs in a console window of its own, titled
// with the command line (code word masked), which shows the tool's output,
// passes typed lines to it and closes when the tool ends successfully or is
// stopped. After a failed run it stays open, showing what the tool wrote,
// until the user closes it. The wait runs the event loop, so every window
// stays live.

#include "platform/ProcessRunner.h"

#include <QList>
#include <QPointer>
#include <memory>

class ConsoleWindow;

class ConsoleToolRunner : public QObject, public ToolRunner {
    Q_OBJECT
public:
    explicit ConsoleToolRunner(QObject* parent = nullptr);
    ~ConsoleToolRunner() override;

    ToolOutcome runAndWait(const CommandLine& command, int windowStyle) override;
    bool busy() const override;
    void stop() override;

    // The window of the running tool, or nullptr.
    ConsoleWindow* window() const { return console.get(); }
    // The windows of failed runs that the user has not closed yet.
    QList<ConsoleWindow*> keptWindows() const;

signals:
    void windowOpened(ConsoleWindow* window);

private:
    ProcessRunner runner;
    std::unique_ptr<ConsoleWindow> console;
    QList<QPointer<ConsoleWindow>> kept; // each deletes itself when closed
};
