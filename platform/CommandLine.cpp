#include "platform/CommandLine.h"

QString CommandLine::maskedText() const {
    if (codeWord.isEmpty())
        return text;
    QString masked = text;
    masked.replace(QStringLiteral("-s") + codeWord, QStringLiteral("-s") + QString(codeWord.size(), QLatin1Char('*')));
    return masked;
}
