#include "platform/ToolRunner.h"

#include <QTimer>

namespace {
ToolRunner* runner = nullptr;
// Set by AbandonTool for the RunAndWait that is waiting; that call clears it.
bool abandoned = false;
// How long a tool may take to end after Stop when the program is ending.
constexpr int kGraceMilliseconds = 3000;
} // namespace

void SetToolRunner(ToolRunner* r) {
    runner = r;
}
ToolRunner* CurrentToolRunner() {
    return runner;
}

bool ToolBusy() {
    return runner && runner->busy();
}

ToolOutcome RunAndWait(const CommandLine& command, int windowStyle) {
    ToolOutcome outcome;
    if (!runner) {
        outcome.end = ToolEnd::CouldNotStart;
        return outcome;
    }
    abandoned = false;
    try {
        outcome = runner->runAndWait(command, windowStyle);
    } catch (const LaunchFailure& failure) {
        outcome.end = failure.kind == LaunchFailure::NotFound ? ToolEnd::NotFound : ToolEnd::CouldNotStart;
    }
    if (abandoned) {
        abandoned = false;
        throw RunAbandoned{};
    }
    return outcome;
}

void AbandonTool() {
    if (!ToolBusy() || abandoned)
        return;
    abandoned = true;
    ToolRunner* r = runner;
    r->stop();
    // A second Stop kills a tool that has not ended by then.
    QTimer::singleShot(kGraceMilliseconds, [r] {
        if (runner == r && abandoned && r->busy())
            r->stop();
    });
}
