// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command lines of the four tool commands. Each builder takes typed inputs
// and lays its line out as one list of pieces; each piece says how it reads in
// the line and what it adds to the argument vector, so the text, the masked
// text and the argument vector come from the same pieces in one pass. A path
// with blanks stays one argument, and nothing in a name can change what runs.
// The code word travels apart from the arguments ("-s" alone).

#include "modules/Paths.h"
#include "platform/CommandLine.h"

#include <optional>

// ---- Conversions of the program-wide switch texts, made once at the call site ----
// The code word of a switch text: "-s<code> " (archive), " -s<code>" (extract), or none for "".
std::optional<QString> CodeWordOf(const QString& passSwitch);
// The switch texts that carry a code word, as the options and the code-word dialog set them.
QString ArchiveCodeSwitch(const QString& code); // "-s<code> "
QString ExtractCodeSwitch(const QString& code); // " -s<code>"
// Move Files is chosen: the switch text is "-m ".
bool MoveFilesOf(const QString& moveSwitch);
// The extract command's archive argument, with " @temp.lst" appended for chosen members.
struct UnzipTarget {
    QString archive;
    bool listedMembers = false; // only the members named in "temp.lst"
};
UnzipTarget UnzipTargetOf(const QString& unzipSpec);

// ---- The lines ----
// Each builder returns what runs and the masked line. clearText, when given,
// receives the line as written, code word included, which only the tests
// compare; the program never builds it.
struct PkzipInputs {
    QString pkzipDir;
    std::optional<QString> codeWord;
    QString destDir; // already ending in "/"
    QString zipName;
    bool recurse = false;
    bool span = false;
    bool moveFiles = false;
    QString fileSpec; // "@temp.lst" or a directory with wild cards
};
CommandLine PkzipCommand(const PkzipInputs& in, QString* clearText = nullptr);

struct PkunzipInputs {
    QString pkzipDir;
    UnzipTarget target;
    std::optional<QString> codeWord;
    QString destDir;
};
CommandLine PkunzipCommand(const PkunzipInputs& in, QString* clearText = nullptr);

CommandLine Zip2ExeCommand(const QString& pkzipDir, const QString& selfZipPath, const QString& destDir,
                           QString* clearText = nullptr);

// The one line of "comment.bat" (without its line end): pkzip with "-z" and its
// standard input taken from workDir's "temp.txt".
QString CommentBatchLine(const QString& pkzipDir, const QString& zipFile, const QString& workDir);
// Running "comment.bat" of workDir with the shell.
CommandLine CommentBatchCommand(const QString& workDir);

// One word for /bin/sh: the text itself when it holds only characters the shell
// takes literally, otherwise single-quoted.
QString ShellWord(const QString& text);
