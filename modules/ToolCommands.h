#pragma once

// The command lines of the four tool commands, built from the values of the
// program-wide variables. Each result carries the line as the user knows it
// (its text, shown in the console window's title and compared by the tests) and
// what actually runs: the program and its argument vector, built from the same
// pieces, so that a path with blanks stays one argument and nothing in a name
// can change what runs. A code word travels apart from the arguments.

#include "platform/CommandLine.h"

struct PkzipInputs {
    QString pkzipDir;
    QString passSwitch; // "-s<code> " or ""
    QString destDir;    // already ending in "/"
    QString zipName;
    bool recurse = false;
    bool span = false;
    QString moveSwitch; // "-m " or ""
    QString fileSpec;   // "@temp.lst" or a directory with wild cards
};
CommandLine PkzipCommand(const PkzipInputs& in);

// unzipSpec: the archive path, possibly followed by " @temp.lst".
// passSwitch: " -s<code>" or "".
CommandLine PkunzipCommand(const QString& pkzipDir, const QString& unzipSpec, const QString& passSwitch,
                           const QString& destDir);

CommandLine Zip2ExeCommand(const QString& pkzipDir, const QString& selfZipPath, const QString& destDir);

// The one line of "comment.bat" (without its line end): pkzip with "-z" and its
// standard input taken from workDir's "temp.txt".
QString CommentBatchLine(const QString& pkzipDir, const QString& zipFile, const QString& workDir);
// Running "comment.bat" of workDir with the shell.
CommandLine CommentBatchCommand(const QString& workDir);

// One word for /bin/sh: the text itself when it holds only characters the shell
// takes literally, otherwise single-quoted.
QString ShellWord(const QString& text);
