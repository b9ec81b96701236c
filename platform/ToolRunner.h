// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting a tool and waiting for its end (RunAndWait), which answers how the
// run ended. The program installs a runner that shows the tool in a console
// window; core tests use the plain ProcessRunner.

#include "platform/CommandLine.h"
#include "platform/ToolOutcome.h"

// Thrown by a runner's runAndWait when the tool could not start; RunAndWait
// answers it as the outcome's end.
struct LaunchFailure {
    enum Kind { NotFound, Other };
    Kind kind;
};

// Thrown by RunAndWait when the program is ending while its tool ran (see
// AbandonTool): the tool has been stopped and has ended, and none of the
// command's completion steps may run. The main window's OK handler takes it.
struct RunAbandoned {};

class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    // Returns once the tool has ended; throws LaunchFailure when it could not start.
    virtual ToolOutcome runAndWait(const CommandLine& command, int windowStyle) = 0;
    // True while a tool started through this runner is still running.
    virtual bool busy() const = 0;
    // Stops the running tool as the console window's Stop does.
    virtual void stop() {}
};

// The runner in force is CurrentServices().toolRunner (platform/Services.h).

// A tool started through the current runner is still running: input that would
// start another job or delete its work files is held off until it ends.
bool ToolBusy();

// Runs the command through the current runner and answers how it ended; a
// start that failed is an outcome too (NotFound, CouldNotStart). Throws
// RunAbandoned when AbandonTool was called while it waited.
ToolOutcome RunAndWait(const CommandLine& command, int windowStyle);

// For ending the program while a tool runs: stops the tool as Stop does (and
// kills it if it is still there after a grace period), and makes the waiting
// RunAndWait throw RunAbandoned once the tool has ended.
void AbandonTool();
