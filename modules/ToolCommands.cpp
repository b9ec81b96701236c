// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ToolCommands.h"

#include "state/WorkFiles.h"

namespace {

const QString kSwitchCode = QStringLiteral("-s");

// One piece of a line: the text a window may show, blanks included; what it
// adds to the argument vector; for the code-word switch, the code word and where
// its asterisks stand in the shown text.
struct Piece {
    QString shown;
    QStringList arguments;
    QString code = {};
    qsizetype codeAt = 0;
};

// Separator blanks, or a literal part of the line that adds no argument.
Piece Blanks(const QString& text) {
    return {text, {}};
}
// A text that stands as one argument, with the blanks around it in the line.
Piece Word(const QString& word, const QString& before = {}, const QString& after = {}) {
    return {before + word + after, {word}};
}
// The code-word switch: "-s" alone as the argument, the code word masked when shown.
Piece CodeWord(const QString& code, const QString& before, const QString& after) {
    return {before + kSwitchCode + QString(code.size(), QLatin1Char('*')) + after,
            {kSwitchCode},
            code,
            before.size() + kSwitchCode.size()};
}

// Lays the pieces out after the program: the masked text and the argument
// vector in one pass, and the line as written only when clearText asks for it.
class LineBuilder {
public:
    LineBuilder(const QString& program, QString* clearText)
        : program_(program), shown_(program), clearText_(clearText) {
        if (clearText_)
            *clearText_ = program;
    }
    LineBuilder& operator<<(const Piece& piece) {
        shown_ += piece.shown;
        arguments_ += piece.arguments;
        if (clearText_)
            *clearText_ += QString(piece.shown).replace(piece.codeAt, piece.code.size(), piece.code);
        return *this;
    }
    CommandLine line(const std::optional<QString>& codeWord) const {
        return CommandLine::Masked(program_, arguments_, shown_, codeWord.value_or(QString()));
    }

private:
    QString program_;
    QString shown_;
    QStringList arguments_;
    QString* clearText_;
};

} // namespace

std::optional<QString> CodeWordOf(const QString& passSwitch) {
    if (passSwitch.isEmpty())
        return std::nullopt;
    QString s = passSwitch;
    // The blanks only separate the switch from its neighbours on the line.
    if (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (s.startsWith(kSwitchCode))
        s.remove(0, kSwitchCode.size());
    return s;
}

QString ArchiveCodeSwitch(const QString& code) {
    return kSwitchCode + code + QLatin1Char(' ');
}

QString ExtractCodeSwitch(const QString& code) {
    return QLatin1Char(' ') + kSwitchCode + code;
}

bool MoveFilesOf(const QString& moveSwitch) {
    return !moveSwitch.trimmed().isEmpty();
}

UnzipTarget UnzipTargetOf(const QString& unzipSpec) {
    const QString listArgument = QStringLiteral(" @") + kTempList;
    if (unzipSpec.endsWith(listArgument))
        return {unzipSpec.chopped(listArgument.size()), true};
    return {unzipSpec, false};
}

CommandLine PkzipCommand(const PkzipInputs& in, QString* clearText) {
    LineBuilder line(InDirectory(in.pkzipDir, QStringLiteral("pkzip")), clearText);
    line << (in.span ? Word(QStringLiteral("-ex"), QStringLiteral(" "), QStringLiteral(" "))
                     : Blanks(QStringLiteral(" ")));
    if (in.codeWord)
        line << CodeWord(*in.codeWord, {}, QStringLiteral(" "));
    line << Word(in.destDir + in.zipName);
    // The switches that follow the archive name.
    if (in.recurse && in.span)
        line << Word(QStringLiteral("-&-rp"), QStringLiteral(" "), QStringLiteral(" "));
    else if (in.recurse)
        line << Word(QStringLiteral("-rp"), QStringLiteral(" "), QStringLiteral(" "));
    else if (in.span)
        line << Word(QStringLiteral("-&"), QStringLiteral(" "), QStringLiteral(" "));
    else
        line << Blanks(QStringLiteral(" "));
    if (in.moveFiles)
        line << Word(QStringLiteral("-m"), {}, QStringLiteral(" "));
    line << (in.fileSpec.isEmpty() ? Blanks({}) : Word(in.fileSpec));
    return line.line(in.codeWord);
}

CommandLine PkunzipCommand(const PkunzipInputs& in, QString* clearText) {
    LineBuilder line(InDirectory(in.pkzipDir, QStringLiteral("pkunzip"), Separator::KeepEndingSeparator),
                     clearText);
    line << Word(in.target.archive, QStringLiteral(" "));
    if (in.target.listedMembers)
        line << Word(QStringLiteral("@") + kTempList, QStringLiteral(" "));
    if (in.codeWord)
        line << CodeWord(*in.codeWord, QStringLiteral(" "), {});
    line << Word(QStringLiteral("-d"), QStringLiteral(" "), QStringLiteral(" ")) << Word(in.destDir);
    return line.line(in.codeWord);
}

CommandLine Zip2ExeCommand(const QString& pkzipDir, const QString& selfZipPath, const QString& destDir,
                           QString* clearText) {
    LineBuilder line(InDirectory(pkzipDir, QStringLiteral("zip2exe")), clearText);
    line << Word(selfZipPath, QStringLiteral(" ")) << Word(destDir, QStringLiteral(" "));
    return line.line(std::nullopt);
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
    return ShellWord(InDirectory(pkzipDir, QStringLiteral("pkzip"))) + QStringLiteral(" ") +
           ShellWord(zipFile) + QStringLiteral(" -z < ") + ShellWord(InDirectory(workDir, kTempText));
}

CommandLine CommentBatchCommand(const QString& workDir) {
    const QString batch = InDirectory(workDir, kCommentBat);
    return CommandLine::Masked(QStringLiteral("/bin/sh"), {batch}, batch, {});
}
