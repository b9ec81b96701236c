// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ToolReport.h"

namespace {

// The switch has no default, so a compiler can warn when a new Tool is left without a name here.
QString ToolName(Tool tool) {
    switch (tool) {
    case Tool::Pkzip:
        return QStringLiteral("pkzip");
    case Tool::Pkunzip:
        return QStringLiteral("pkunzip");
    case Tool::Zip2Exe:
        return QStringLiteral("zip2exe");
    }
    // Reached only by a value outside the three enumerators.
    return QString();
}

// An empty answer means the code has no sentence here, and FailureCause then falls back to naming
// the number. Each tool needs its own table because the same number differs between them: 13 is a
// missing zipfile or list file for pkzip, but a program file left as it was for zip2exe.
QString PkzipCause(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("A file name or file spec was not valid, or a file was left out.");
    case 2:
    case 3:
        return QStringLiteral("The zipfile could not be read or written.");
    case 12:
        return QStringLiteral("There was nothing to add.");
    case 13:
        return QStringLiteral("The zipfile or the list file was not found.");
    case 14:
        return QStringLiteral("The disk is full.");
    case 15:
        return QStringLiteral("The zipfile is read-only.");
    case 16:
        return QStringLiteral("pkzip was given bad parameters.");
    case 18:
        return QStringLiteral("A file could not be opened.");
    default:
        return QString();
    }
}

QString PkunzipCause(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("Some members were not extracted.");
    case 2:
    case 3:
        return QStringLiteral("The zipfile could not be read, or a member could not be written.");
    case 9:
        return QStringLiteral("The zipfile was not found.");
    case 10:
        return QStringLiteral("pkunzip was given bad parameters.");
    case 11:
        return QStringLiteral("None of the chosen members is in the zipfile.");
    case 50:
        return QStringLiteral("The disk is full.");
    case 51:
        return QStringLiteral("The zipfile ends too soon: it is cut short.");
    default:
        return QString();
    }
}

QString Zip2ExeCause(int code) {
    switch (code) {
    case 7:
        return QStringLiteral("The zipfile could not be opened.");
    case 9:
        return QStringLiteral("The program file could not be written.");
    case 13:
        return QStringLiteral("The program file was not overwritten.");
    default:
        return QString();
    }
}

} // namespace

// How the run ended is settled first; the exit code is consulted only for a run that finished, so
// for the other ends its value does not matter.
QString FailureCause(Tool tool, const ToolOutcome& outcome) {
    const QString name = ToolName(tool);
    switch (outcome.end) {
    case ToolEnd::NotFound:
        return name + QStringLiteral(" was not found.");
    case ToolEnd::CouldNotStart:
        return name + QStringLiteral(" could not be started.");
    case ToolEnd::Stopped:
        return name + QStringLiteral(" was stopped.");
    case ToolEnd::Signalled:
        return name + QStringLiteral(" was ended by a signal before it had finished.");
    case ToolEnd::Finished:
        break;
    }
    QString cause;
    switch (tool) {
    case Tool::Pkzip:
        cause = PkzipCause(outcome.exitCode);
        break;
    case Tool::Pkunzip:
        cause = PkunzipCause(outcome.exitCode);
        break;
    case Tool::Zip2Exe:
        cause = Zip2ExeCause(outcome.exitCode);
        break;
    }
    // Codes without a sentence, 0 included, end up here: pkunzip with 12 gives "pkunzip ended with
    // exit code 12."
    if (cause.isEmpty())
        cause = name + QStringLiteral(" ended with exit code %1.").arg(outcome.exitCode);
    return cause;
}

// Error lines come first, so when space runs out it is the skipping lines that are dropped.
QString ReasonLines(const ToolOutcome& outcome) {
    const QStringList lines = outcome.errorLines.lines + outcome.skippedLines.lines;
    const qsizetype total = outcome.errorLines.total + outcome.skippedLines.total;
    QStringList shown = lines.mid(0, kShownReasonLines);
    // The rest is counted from the totals, not from the lines held, so it stays right if fewer
    // lines were kept than counted. With totals 4 and 3 and all seven lines held, five are shown,
    // then "and 2 more"; the size is taken before the new line is appended.
    if (total > shown.size())
        shown << QStringLiteral("and %1 more").arg(total - shown.size());
    // With nothing to show the join is empty, which FailureReport relies on to leave out the blank
    // line.
    return shown.join(QLatin1Char('\n'));
}

QString FailureReport(Tool tool, const ToolOutcome& outcome) {
    const QString reason = ReasonLines(outcome);
    const QString cause = FailureCause(tool, outcome);
    return reason.isEmpty() ? cause : cause + QStringLiteral("\n\n") + reason;
}
