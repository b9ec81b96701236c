#include "platform/ToolRunner.h"

namespace {
ToolRunner* runner = nullptr;
}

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
    runner->runAndWait(command, windowStyle);
}
