#include "platform/gui/ConsoleToolRunner.h"

#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/WaitCursor.h"

ConsoleToolRunner::ConsoleToolRunner(QObject* parent) : QObject(parent) {}

ConsoleToolRunner::~ConsoleToolRunner() = default;

bool ConsoleToolRunner::busy() const {
    return runner.busy();
}

void ConsoleToolRunner::stop() {
    runner.stop();
}

ToolEnd ConsoleToolRunner::lastEnd() const {
    return runner.lastEnd();
}

void ConsoleToolRunner::runAndWait(const CommandLine& command, int windowStyle) {
    if (busy())
        throw LaunchFailure{LaunchFailure::Other};

    // The window opens once the tool has started: a failed start shows none.
    const QMetaObject::Connection onStart = connect(&runner, &ProcessRunner::started, this, [&] {
        console = std::make_unique<ConsoleWindow>(command.maskedText());
        ConsoleWindow* w = console.get();
        w->setToolRunning(true);
        connect(&runner, &ProcessRunner::outputReceived, w, &ConsoleWindow::appendOutput);
        connect(w, &ConsoleWindow::inputEntered, &runner, &ProcessRunner::writeInput);
        connect(w, &ConsoleWindow::stopRequested, &runner, &ProcessRunner::stop);
        // Every style shows a normal window that takes the focus: a tool must
        // never wait for an answer that nobody can see.
        w->show();
        w->raise();
        w->activateWindow();
        emit windowOpened(w);
    });
    struct Finish {
        ConsoleToolRunner* self;
        QMetaObject::Connection onStart;
        ~Finish() {
            disconnect(onStart);
            if (self->console) {
                self->console->setToolRunning(false);
                self->console->close();
                self->console.reset();
            }
            // The hourglass stood for the tool: once it has ended, or could not
            // start, whatever the command shows or asks next is shown with the
            // ordinary pointer, and after a Stop the window is at once ready.
            ShowDefaultPointer();
        }
    } finish{this, onStart};

    runner.runAndWait(command, windowStyle);
}
