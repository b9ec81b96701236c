#include "platform/CommandLine.h"

#include <utility>

namespace {
// The code word's letters after its "-s" switch shown as asterisks.
QString MaskCodeWord(const QString& text, const QString& codeWord) {
    if (codeWord.isEmpty())
        return text;
    QString masked = text;
    masked.replace(QStringLiteral("-s") + codeWord,
                   QStringLiteral("-s") + QString(codeWord.size(), QLatin1Char('*')));
    return masked;
}
} // namespace

CommandLine::CommandLine(QString program_, QStringList arguments_, const QString& text, QString codeWord_)
    : program(std::move(program_)), arguments(std::move(arguments_)), codeWord(std::move(codeWord_)),
      masked_(MaskCodeWord(text, codeWord)) {}

CommandLine CommandLine::Masked(QString path, QStringList args, QString masked, QString code) {
    CommandLine line;
    line.program = std::move(path);
    line.arguments = std::move(args);
    line.codeWord = std::move(code);
    line.masked_ = std::move(masked);
    return line;
}
