// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tool command as a value: what runs (program and argument vector), the line
// as a window may show it, with the code word masked, and the code word, which
// reaches the tool only through its environment (MORDANE_CODE_WORD), never its
// arguments. No displayable text of it holds the code word.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommandLine {
    // A line whose text the caller has masked already: the line is built piece by
    // piece, and only the piece of the code word knows where the code word stands.
    static CommandLine Masked(QString path, QStringList args, QString masked, QString code);

    QString program;       // path of the executable
    QStringList arguments; // argv[1..]; never holds the code word
    QString codeWord;      // empty: none
    // Written to the tool's standard input as soon as it has started: the answer
    // to a question of the tool that the user has already answered in a window.
    QByteArray input = {};

    // The line with the code word's letters shown as asterisks: "/pk/pkzip -s*** /arc/B.zip @temp.lst".
    const QString& maskedText() const { return masked_; }

    bool operator==(const CommandLine&) const = default;

private:
    QString masked_;
};

inline const char kCodeWordVariable[] = "MORDANE_CODE_WORD";
