// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared help for every test program (the library mordane_test_support, linked by
// each test): runs the built archivers and the independent clients (Info-ZIP zip,
// unzip and zipinfo, Python's zipfile) on real files, and reads and writes files.
// A missing tool or client fails the test, never skips it.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct RunResult {
    int exitCode = -1;     // -1 when the program did not start or did not end normally
    bool finished = false; // started and ended by itself within the time limit
    QByteArray out;
    QByteArray err;
};

// What Python's zipfile finds in an archive.
struct ZipReport {
    QStringList names;      // sorted member names; empty when the file can't be read
    bool intact = false;    // every member passes its CRC test (not tried when encrypted)
    QString comment;        // the archive comment, exactly as stored
    bool encrypted = false; // some member carries the encryption flag
};

namespace harness {

// Path of a built program (pkzip, pkunzip, zip2exe, sfxstub) in MORDANE_BIN_DIR.
QString Tool(const QString& name);
// Path of a client program on PATH, "" (with a warning) when it is missing.
QString Client(const QString& name);
// Runs a program in workDir with `input` on its standard input (then closed) and the
// caller's environment plus `extra`; a stale code word of the caller's is left out.
// outputFile: where standard output and error go in place of pipes (out and err stay
// empty), for a program whose children outlive it and would die writing to a closed pipe.
RunResult Run(const QString& program, const QStringList& args, const QString& workDir = {},
              const QByteArray& input = {}, const QProcessEnvironment& extra = {},
              const QString& outputFile = {});
// Python's zipfile: `script` sees the arguments in sys.argv and the code word in os.environ["PW"].
RunResult Python(const QString& script, const QStringList& args, const QString& codeWord = {});
QString NewCodeWord(); // random per run; never printed
// The environment that hands a code word to the project's tools.
QProcessEnvironment WithCodeWord(const QString& codeWord);

// Writes a file, making its directories first.
void WriteFile(const QString& path, const QByteArray& content);
// A file's bytes; "<missing>" when it can't be read, so that a missing file never
// equals an empty one.
QByteArray ReadFile(const QString& path);

// Every entry below dir (hidden ones and directories too) as a sorted list of
// paths relative to dir.
QStringList FilesBelow(const QString& dir);

// Member names as zipinfo -1 lists them, sorted.
QStringList ZipNames(const QString& zipPath);
// Info-ZIP's unzip -t passes on every member (decrypting with codeWord when given).
bool UnzipTestPasses(const QString& zipPath, const QString& codeWord = {});
// The archive comment as zipinfo -z prints it (lines joined with "\n"), "" for
// none: its bytes, and as text.
QByteArray ZipinfoComment(const QString& zipPath);
QString ZipComment(const QString& zipPath);
// Names, CRC check, comment and encryption flag as Python's zipfile reads them.
ZipReport ReadZip(const QString& zipPath);
// Python's zipfile reads every member (with codeWord when given): the sorted
// names, or nothing when some member can't be read.
QStringList ReadWithPython(const QString& zipPath, const QString& codeWord);

// Puts the tools into a program directory: the project's real pkzip, pkunzip and
// zip2exe from MORDANE_BIN_DIR (with the extractor zip2exe writes its programs
// from), or the one stand-in program `standIn` under each tool's name. Returns
// what went wrong, or "" when every tool is in place.
QString CopyTools(const QString& programDir, const QString& standIn = QString());

} // namespace harness
