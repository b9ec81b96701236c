// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a tool run ended, as RunAndWait answers it: whether the tool ran to its
// own end, was stopped or could not start, its exit code, and the lines in
// which it told what went wrong. The tools write their errors to standard error
// ("pkunzip: what went wrong: the file") and each member they pass over as a
// "Skipping: NAME (reason)" line of their output; both are kept, a bounded
// number of each, for the message that follows a failed run.

#include <QString>
#include <QStringList>

enum class ToolEnd {
    Finished,      // by itself, whatever its exit code
    Stopped,       // by Stop (the console window's button, or closing it)
    Signalled,     // killed by a signal nobody here asked for
    NotFound,      // the program file does not exist
    CouldNotStart, // it exists but could not be started
};

// Lines in arrival order: the first kKept of them and how many there were.
struct KeptLines {
    static constexpr qsizetype kKept = 200;
    QStringList lines;
    qsizetype total = 0;

    void add(const QString& line);
    bool isEmpty() const { return total == 0; }
};

struct ToolOutcome {
    ToolEnd end = ToolEnd::Finished;
    int exitCode = 0;
    KeptLines errorLines;   // standard error
    KeptLines skippedLines; // "Skipping: " lines of standard output

    // Ran to its end and said so by exit code 0.
    bool succeeded() const { return end == ToolEnd::Finished && exitCode == 0; }
    // Ran and ended by itself or by a signal, so its output tells what happened.
    bool ran() const { return end == ToolEnd::Finished || end == ToolEnd::Signalled; }
};

// Splits the tool's output into lines as a terminal shows them (a carriage
// return starts the line again, so a progress line leaves only its last state)
// and keeps the error and skipping lines of an outcome.
class OutputLines {
public:
    explicit OutputLines(KeptLines& into, const QString& onlyStarting = QString())
        : kept(into), prefix(onlyStarting) {}
    void add(const QByteArray& bytes);
    // The last line, also without a line end.
    void finish();

private:
    void take(const QByteArray& line);

    KeptLines& kept;
    QString prefix; // only lines that start so are kept; empty: every non-empty line
    QByteArray open;
};
