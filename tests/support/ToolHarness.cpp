// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

namespace harness {

// Gives the tests one way to start programs, the built tools as well as independent zip clients,
// and to look at the files they leave. Run is the centre: the client helpers and Python call it,
// and ReadZip and ReadWithPython go through Python. Trouble is reported by a warning or a telltale
// value and not by an exception, so a test carries on and has to compare what it gets. Lists of
// names are sorted, so tests compare content and not order.
QString Tool(const QString& name) {
    const QString dir = qEnvironmentVariable("MORDANE_BIN_DIR");
    const QString path = QDir(dir).filePath(name);
    // An unset variable needs its own check, because QDir takes an empty path as the current
    // directory and might find a file of that name there. The path is returned in either case.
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
              const QByteArray& input, const QProcessEnvironment& extra, const QString& outputFile) {
    RunResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Code words inherited from the surrounding environment are removed before extra is added. In
    // the other order the caller's own code word would be deleted too.
    env.remove("MORDANE_CODE_WORD");
    env.remove("PW");
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    // With an output file the text goes there, and out and err of the result stay empty.
    if (!outputFile.isEmpty()) {
        process.setStandardOutputFile(outputFile);
        process.setStandardErrorFile(outputFile);
    }
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    // Gives the tool end of file after the input. A tool that reads to the end would otherwise
    // wait until the two-minute limit.
    process.closeWriteChannel();
    // A crash counts as not finished, just like a timeout, and both give exit code -1, since
    // QProcess has a meaningful exit code only after a normal exit. On a timeout the QProcess
    // destructor kills the tool.
    result.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.finished ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

RunResult Python(const QString& script, const QStringList& args, const QString& codeWord) {
    QProcessEnvironment env;
    // PW stays unset without a code word, and the script in ReadWithPython relies on that: it sets
    // a password only if the variable exists.
    if (!codeWord.isEmpty())
        env.insert("PW", codeWord);
    return Run(Client("python3"), QStringList{"-c", script} + args, QDir::tempPath(), {}, env);
}

QString NewCodeWord() {
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString word;
    // sizeof counts the closing NUL, hence the minus one: 56 characters give indexes 0 to 55.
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
    // The marker tells a file that can't be opened from an empty one, which gives an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QStringList FilesBelow(const QString& dir) {
    QStringList found;
    // Lists directories as well as files, and hidden and system entries too, so that a forgotten
    // temporary file shows up in a comparison.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

QStringList ZipNames(const QString& zipPath) {
    const RunResult run = Run(Client("zipinfo"), {"-1", zipPath}, QDir::tempPath());
    QStringList names = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// Only exit code 0 passes, so an archive that unzip merely warns about fails here.
bool UnzipTestPasses(const QString& zipPath, const QString& codeWord) {
    QStringList args{"-t", "-q"};
    if (!codeWord.isEmpty())
        args << "-P" << codeWord;
    return Run(Client("unzip"), args << zipPath, QDir::tempPath()).exitCode == 0;
}

QByteArray ZipinfoComment(const QString& zipPath) {
    // zipinfo -z prints the comment between its "Archive:" line and the summary.
    const QList<QByteArray> lines = Run(Client("zipinfo"), {"-z", zipPath}, QDir::tempPath()).out.split('\n');
    QList<QByteArray> comment;
    for (qsizetype i = 1; i < lines.size() && !lines[i].startsWith("Zip file size:"); ++i)
        comment << lines[i];
    return comment.join('\n');
}

QString ZipComment(const QString& zipPath) {
    return QString::fromUtf8(ZipinfoComment(zipPath));
}

// For an encrypted archive intact is true without any check, as testzip can't read the members
// without their code word. UnzipTestPasses and ReadWithPython can check those.
ZipReport ReadZip(const QString& zipPath) {
    // One JSON object, so that no comment or member name can pass for another field.
    const RunResult run = Python("import json, sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "enc = any(i.flag_bits & 1 for i in z.infolist())\n"
                                 "ok = enc or z.testzip() is None\n"
                                 "print(json.dumps({'intact': ok, 'encrypted': enc,\n"
                                 "    'comment': z.comment.decode('utf-8', 'replace'),\n"
                                 "    'names': sorted(z.namelist())}))\n",
                                 {zipPath});
    ZipReport report;
    // zipfile raises an error on a file it can't parse, which ends the script with a non-zero
    // code. The report then keeps its defaults.
    if (run.exitCode != 0)
        return report;
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    report.intact = json.value("intact").toBool();
    report.encrypted = json.value("encrypted").toBool();
    report.comment = json.value("comment").toString();
    for (const QJsonValue& name : json.value("names").toArray())
        report.names << name.toString();
    return report;
}

// Reading a member to its end makes zipfile compare the CRC, so one damaged member or a wrong code
// word empties the whole answer. An archive without members gives an empty list too.
QStringList ReadWithPython(const QString& zipPath, const QString& codeWord) {
    const RunResult run = Python("import os, sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "code = os.environ.get('PW')\n"
                                 "if code is not None: z.setpassword(code.encode())\n"
                                 "for i in z.infolist(): z.read(i)\n"
                                 "print('\\n'.join(sorted(z.namelist())))\n",
                                 {zipPath}, codeWord);
    return run.exitCode == 0 ? QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts) : QStringList();
}

// Answers an empty string on success and otherwise the reason. With standIn, that one program is
// copied under all three tool names and MORDANE_BIN_DIR isn't needed.
QString CopyTools(const QString& programDir, const QString& standIn) {
    const QString binDir = qEnvironmentVariable("MORDANE_BIN_DIR");
    if (standIn.isEmpty() && binDir.isEmpty())
        return QStringLiteral("MORDANE_BIN_DIR is not set");
    for (const char* name : {"pkzip", "pkunzip", "zip2exe"}) {
        const QString from = standIn.isEmpty() ? binDir + "/" + name : standIn;
        const QString to = programDir + "/" + name;
        // QFile::copy doesn't overwrite, so a programDir that already holds one of the tools makes
        // this fail.
        if (!QFile::copy(from, to))
            return "cannot copy " + from;
        QFile::setPermissions(to, QFile::permissions(from));
    }
    if (standIn.isEmpty() && !QFile::copy(binDir + "/sfxstub", programDir + "/sfxstub"))
        return "cannot copy " + binDir + "/sfxstub";
    return QString();
}

} // namespace harness
