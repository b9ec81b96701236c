#pragma once

// Starting a tool and waiting for its end (RunAndWait). The program installs a
// runner that shows the tool in a console window; core tests use the plain
// ProcessRunner.

#include "platform/CommandLine.h"

struct LaunchFailure {
    enum Kind { NotFound, Other };
    Kind kind;
};

class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    // Returns once the tool has ended; throws LaunchFailure when it could not start.
    virtual void runAndWait(const CommandLine& command, int windowStyle) = 0;
    // True while a tool started through this runner is still running.
    virtual bool busy() const = 0;
};

void SetToolRunner(ToolRunner* runner);
ToolRunner* CurrentToolRunner();

// A tool started through the current runner is still running: input that would
// start another job or delete its work files is held off until it ends.
bool ToolBusy();

// Runs the command through the current runner.
void RunAndWait(const CommandLine& command, int windowStyle);
