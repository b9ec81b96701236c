#pragma once

// A tool command as a value: what runs (program and argument vector), the text
// of the line as the program shows it, and the code word, which reaches the
// tool only through its environment (MORDANE_CODE_WORD), never its arguments.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommandLine {
    QString program;       // path of the executable
    QStringList arguments; // argv[1..]; never holds the code word
    QString text;          // the line as written ("/pk/pkzip -s<code> /arc/B.zip -rp @temp.lst")
    QString codeWord;      // empty: none
    // Written to the tool's standard input as soon as it has started: the answer
    // to a question of the tool that the user has already answered in a window.
    QByteArray input = {};

    // The text with the code word replaced by asterisks: what a window title may show.
    QString maskedText() const;

    bool operator==(const CommandLine&) const = default;
};

inline const char kCodeWordVariable[] = "MORDANE_CODE_WORD";
