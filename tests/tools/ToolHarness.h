#pragma once
// Runs the built archivers and the independent clients (Info-ZIP unzip and zipinfo, Python's
// zipfile) on real files; a missing client fails the test.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

namespace harness {

QString Tool(const QString& name);   // path of a built tool in MORDANE_BIN_DIR
QString Client(const QString& name); // path of a client program, "" when missing
RunResult Run(const QString& program, const QStringList& args, const QString& workDir,
              const QByteArray& input = {}, const QProcessEnvironment& extra = {});
// Python's zipfile: `script` sees the arguments in sys.argv and the code word in os.environ["PW"].
RunResult Python(const QString& script, const QStringList& args, const QString& codeWord = {});
QString NewCodeWord(); // random per run; never printed
QProcessEnvironment WithCodeWord(const QString& codeWord);

void WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);
QStringList ZipNames(const QString& zipPath); // zipinfo -1, sorted
bool UnzipTestPasses(const QString& zipPath, const QString& codeWord = {});

} // namespace harness
