// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own command line: the archive to open, or one of the two
// options that answer on standard output without a window. Anything else that
// starts with "-" is refused, so that a mistyped option never opens as an
// archive; "--" ends the options, for an archive whose name starts with "-".

#include <QString>
#include <QStringList>

struct ProgramArguments {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QString archive; // Run: the words after the options, joined by blanks (empty: none)
    QString option;  // Refuse: the word refused
};

ProgramArguments ParseProgramArguments(const QStringList& words); // argv[1..]

QString ProgramUsageText();   // for --help, ends with a line feed
QString ProgramVersionText(); // for --version, ends with a line feed
QString RefusalText(const QString& option);

// Prints what the options answer and gives the exit status: 0 for --help and
// --version (on standard output), 2 for a refused option (on standard error).
int AnswerProgramArguments(const ProgramArguments& arguments);

// argv[1..] as the file system spells names.
QStringList RawArguments(int argc, char* argv[]);
