#include "modules/ToolCommands.h"

#include "state/WorkFiles.h"

namespace {

const QString kSep = QStringLiteral("/");

// The code word inside a switch text: what follows "-s", without the blanks that
// only separate the switch from its neighbours on the line.
QString CodeWordOf(const QString& passSwitch) {
    QString s = passSwitch;
    if (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (s.startsWith(QStringLiteral("-s")))
        s.remove(0, 2);
    return s;
}

// The tool receives "-s" alone; MORDANE_CODE_WORD carries the code.
void AddPassSwitch(CommandLine& cmd, const QString& passSwitch) {
    if (passSwitch.isEmpty())
        return;
    cmd.arguments << QStringLiteral("-s");
    cmd.codeWord = CodeWordOf(passSwitch);
}

} // namespace

CommandLine PkzipCommand(const PkzipInputs& in) {
    CommandLine cmd;
    cmd.program = in.pkzipDir + kSep + QStringLiteral("pkzip");

    QString options; // the switches that follow the archive name
    if (in.recurse && in.span)
        options = QStringLiteral(" -&-rp ");
    else if (in.recurse)
        options = QStringLiteral(" -rp ");
    else if (in.span)
        options = QStringLiteral(" -& ");
    else
        options = QStringLiteral(" ");

    cmd.text = cmd.program + (in.span ? QStringLiteral(" -ex ") : QStringLiteral(" ")) + in.passSwitch +
               in.destDir + in.zipName + options + in.moveSwitch + in.fileSpec;

    if (in.span)
        cmd.arguments << QStringLiteral("-ex");
    AddPassSwitch(cmd, in.passSwitch);
    cmd.arguments << in.destDir + in.zipName;
    const QString optionWord = options.trimmed();
    if (!optionWord.isEmpty())
        cmd.arguments << optionWord;
    if (!in.moveSwitch.trimmed().isEmpty())
        cmd.arguments << in.moveSwitch.trimmed();
    if (!in.fileSpec.isEmpty())
        cmd.arguments << in.fileSpec;
    return cmd;
}

CommandLine PkunzipCommand(const QString& pkzipDir, const QString& unzipSpec, const QString& passSwitch,
                           const QString& destDir) {
    CommandLine cmd;
    cmd.program = pkzipDir + (pkzipDir.endsWith(kSep) ? QString() : kSep) + QStringLiteral("pkunzip");
    cmd.text = cmd.program + QStringLiteral(" ") + unzipSpec + passSwitch + QStringLiteral(" -d ") + destDir;

    // A partial extraction appends the list-file argument to the archive path.
    const QString listArgument = QStringLiteral(" @") + kTempList;
    if (unzipSpec.endsWith(listArgument))
        cmd.arguments << unzipSpec.chopped(listArgument.size()) << listArgument.mid(1);
    else
        cmd.arguments << unzipSpec;
    AddPassSwitch(cmd, passSwitch);
    cmd.arguments << QStringLiteral("-d") << destDir;
    return cmd;
}

CommandLine Zip2ExeCommand(const QString& pkzipDir, const QString& selfZipPath, const QString& destDir) {
    CommandLine cmd;
    cmd.program = pkzipDir + kSep + QStringLiteral("zip2exe");
    cmd.text = cmd.program + QStringLiteral(" ") + selfZipPath + QStringLiteral(" ") + destDir;
    cmd.arguments << selfZipPath << destDir;
    return cmd;
}

QString ShellWord(const QString& text) {
    static const QString literal = QStringLiteral("/._-+,:@%");
    bool plain = !text.isEmpty();
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || literal.contains(c))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return QStringLiteral("'") + quoted + QStringLiteral("'");
}

QString CommentBatchLine(const QString& pkzipDir, const QString& zipFile, const QString& workDir) {
    return ShellWord(pkzipDir + kSep + QStringLiteral("pkzip")) + QStringLiteral(" ") + ShellWord(zipFile) +
           QStringLiteral(" -z < ") + ShellWord(workDir + kSep + kTempText);
}

CommandLine CommentBatchCommand(const QString& workDir) {
    CommandLine cmd;
    cmd.program = QStringLiteral("/bin/sh");
    cmd.arguments << workDir + kSep + kCommentBat;
    cmd.text = workDir + kSep + kCommentBat;
    return cmd;
}
