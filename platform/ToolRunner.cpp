// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ToolRunner.h"

#include "platform/Services.h"

#include <QTimer>

namespace {
// Set by AbandonTool for the RunAndWait that is waiting; that call clears it.
bool abandoned = false;
// How long a tool may take to end after Stop when the program is ending.
constexpr int kGraceMilliseconds = 3000;
} // namespace

bool ToolBusy() {
    ToolRunner* runner = CurrentServices().toolRunner;
    return runner && runner->busy();
}

ToolOutcome RunAndWait(const CommandLine& command, int windowStyle) {
    ToolRunner* runner = CurrentServices().toolRunner;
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
    ToolRunner* r = CurrentServices().toolRunner;
    r->stop();
    // A second Stop kills a tool that has not ended by then.
    QTimer::singleShot(kGraceMilliseconds, [r] {
        if (CurrentServices().toolRunner == r && abandoned && r->busy())
            r->stop();
    });
}
