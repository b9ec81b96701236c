#include "ToolHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

namespace harness {

QString Tool(const QString& name) {
    const QString dir = qEnvironmentVariable("MORDANE_BIN_DIR");
    const QString path = QDir(dir).filePath(name);
    if (dir.isEmpty() || !QFileInfo(path).isExecutable())
        qWarning("built tool missing: %s", qPrintable(path));
    return path;
}

QString Client(const QString& name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("client program missing: %s", qPrintable(name));
    return path;
}

RunResult Run(const QString& program, const QStringList& args, const QString& workDir,
              const QByteArray& input, const QProcessEnvironment& extra) {
    RunResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("MORDANE_CODE_WORD");
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    result.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.finished ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

RunResult Python(const QString& script, const QStringList& args, const QString& codeWord) {
    QProcessEnvironment env;
    if (!codeWord.isEmpty())
        env.insert("PW", codeWord);
    return Run(Client("python3"), QStringList{"-c", script} + args, QDir::tempPath(), {}, env);
}

QString NewCodeWord() {
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString word;
    for (int i = 0; i < 14; ++i)
        word += QChar(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return word;
}

QProcessEnvironment WithCodeWord(const QString& codeWord) {
    QProcessEnvironment env;
    env.insert("MORDANE_CODE_WORD", codeWord);
    return env;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning("can't write %s", qPrintable(path));
    file.write(content);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QStringList ZipNames(const QString& zipPath) {
    const RunResult run = Run(Client("zipinfo"), {"-1", zipPath}, QDir::tempPath());
    QStringList names = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

bool UnzipTestPasses(const QString& zipPath, const QString& codeWord) {
    QStringList args{"-t", "-q"};
    if (!codeWord.isEmpty())
        args << "-P" << codeWord;
    return Run(Client("unzip"), args << zipPath, QDir::tempPath()).exitCode == 0;
}

} // namespace harness
