// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ConsoleToolRunner.h"

#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/WaitCursor.h"

#include <QFileInfo>

ConsoleToolRunner::ConsoleToolRunner(QObject* parent) : QObject(parent) {}

ConsoleToolRunner::~ConsoleToolRunner() {
    for (const QPointer<ConsoleWindow>& w : kept)
        delete w.data();
}

QList<ConsoleWindow*> ConsoleToolRunner::keptWindows() const {
    QList<ConsoleWindow*> open;
    for (const QPointer<ConsoleWindow>& w : kept)
        if (w)
            open << w.data();
    return open;
}

bool ConsoleToolRunner::busy() const {
    return runner.busy();
}

void ConsoleToolRunner::stop() {
    runner.stop();
}

namespace {

// The last line of a kept window: how the tool ended, in plain words.
QString EndNote(const QString& tool, const ToolOutcome& outcome) {
    if (outcome.end == ToolEnd::Signalled)
        return tool + QStringLiteral(" was ended by a signal before it had finished.");
    return tool +
           QStringLiteral(" ended with exit code %1: it did not do all it was asked.").arg(outcome.exitCode);
}

} // namespace

ToolOutcome ConsoleToolRunner::runAndWait(const CommandLine& command, int windowStyle) {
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
            self->kept.removeAll(QPointer<ConsoleWindow>());
            // The hourglass stood for the tool: once it has ended, or could not
            // start, whatever the command shows or asks next is shown with the
            // ordinary pointer, and after a Stop the window is at once ready.
            ShowDefaultPointer();
        }
    } finish{this, onStart};

    ToolOutcome outcome = runner.runAndWait(command, windowStyle);
    // A failed run leaves its output readable; a stopped one ends as the user asked.
    if (console && outcome.ran() && !outcome.succeeded()) {
        ConsoleWindow* w = console.release();
        disconnect(&runner, nullptr, w, nullptr);
        disconnect(w, nullptr, &runner, nullptr);
        w->setToolRunning(false);
        w->showEnd(EndNote(QFileInfo(command.program).fileName(), outcome));
        w->setAttribute(Qt::WA_DeleteOnClose);
        kept << QPointer<ConsoleWindow>(w);
    }
    return outcome;
}
