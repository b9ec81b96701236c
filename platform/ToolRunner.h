#pragma once

// Starting a tool and waiting for its end (RunAndWait). The program installs a
// runner that shows the tool in a console window; core tests use the plain
// ProcessRunner.

#include "platform/CommandLine.h"

struct LaunchFailure {
    enum Kind { NotFound, Other };
    Kind kind;
};

// Thrown by RunAndWait when the program is ending while its tool ran (see
// AbandonTool): the tool has been stopped and has ended, and none of the
// command's completion steps may run. The main window's OK handler takes it.
struct RunAbandoned {};

// How the last tool run through a runner ended.
enum class ToolEnd {
    Normal,    // by itself, whatever its exit code
    Stopped,   // by Stop (the console window's button, or closing it)
    Signalled, // killed by a signal nobody here asked for
};

class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    // Returns once the tool has ended; throws LaunchFailure when it could not start.
    virtual void runAndWait(const CommandLine& command, int windowStyle) = 0;
    // True while a tool started through this runner is still running.
    virtual bool busy() const = 0;
    // Stops the running tool as the console window's Stop does.
    virtual void stop() {}
    // How the last run ended; Normal before any run.
    virtual ToolEnd lastEnd() const { return ToolEnd::Normal; }
};

void SetToolRunner(ToolRunner* runner);
ToolRunner* CurrentToolRunner();

// A tool started through the current runner is still running: input that would
// start another job or delete its work files is held off until it ends.
bool ToolBusy();

// Runs the command through the current runner. Throws LaunchFailure, or
// RunAbandoned when AbandonTool was called while it waited.
void RunAndWait(const CommandLine& command, int windowStyle);

// How the last tool run through RunAndWait ended; Normal also after a start
// that failed, and after ForgetToolEnd.
ToolEnd LastToolEnd();
void ForgetToolEnd();

// For ending the program while a tool runs: stops the tool as Stop does (and
// kills it if it is still there after a grace period), and makes the waiting
// RunAndWait throw RunAbandoned once the tool has ended. True from then until
// that RunAndWait has thrown.
void AbandonTool();
bool ToolAbandoned();
