#include "platform/ToolRunner.h"

#include <QTimer>

namespace {
ToolRunner* runner = nullptr;
bool abandoned = false;
ToolEnd lastEnd = ToolEnd::Normal;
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

void RunAndWait(const CommandLine& command, int windowStyle) {
    if (!runner)
        throw LaunchFailure{LaunchFailure::Other};
    abandoned = false;
    lastEnd = ToolEnd::Normal;
    runner->runAndWait(command, windowStyle);
    lastEnd = runner->lastEnd();
    if (abandoned) {
        abandoned = false;
        throw RunAbandoned{};
    }
}

ToolEnd LastToolEnd() {
    return lastEnd;
}

void ForgetToolEnd() {
    lastEnd = ToolEnd::Normal;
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

bool ToolAbandoned() {
    return abandoned;
}
