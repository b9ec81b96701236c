#pragma once

// The program's runner: each tool runs in a console window of its own, titled
// with the command line (code word masked), which shows the tool's output,
// passes typed lines to it and closes when the tool ends. The wait runs the
// event loop, so every window stays live.

#include "platform/ProcessRunner.h"

#include <memory>

class ConsoleWindow;

class ConsoleToolRunner : public QObject, public ToolRunner {
    Q_OBJECT
public:
    explicit ConsoleToolRunner(QObject* parent = nullptr);
    ~ConsoleToolRunner() override;

    void runAndWait(const CommandLine& command, int windowStyle) override;
    bool busy() const override;
    void stop() override;
    ToolEnd lastEnd() const override;

    // The window of the running tool, or nullptr.
    ConsoleWindow* window() const { return console.get(); }

signals:
    void windowOpened(ConsoleWindow* window);

private:
    ProcessRunner runner;
    std::unique_ptr<ConsoleWindow> console;
};
