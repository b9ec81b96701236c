// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/CommentBox.h"

#include "modules/ZipDirectory.h"

namespace {

QByteArray FirstLineBreak(QByteArrayView stored) {
    const qsizetype at = stored.indexOf(QByteArrayView("\n"));
    const qsizetype cr = stored.indexOf(QByteArrayView("\r"));
    // A CR decides only when it comes before the first LF or there is no LF: "a\r\nb" gives CR LF,
    // "a\rb\n" gives CR alone.
    if (cr >= 0 && (at < 0 || cr < at))
        return cr + 1 < stored.size() && stored[cr + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
    return at >= 0 ? QByteArray("\n") : QByteArray("\r\n");
}

} // namespace

QString WithLineBreakMarks(QString text) {
    // The pair has to go first; replaced singly, its CR and LF would leave two marks for one
    // break.
    text.replace(QStringLiteral("\r\n"), QString(kLineBreakMark));
    text.replace(QLatin1Char('\r'), kLineBreakMark);
    text.replace(QLatin1Char('\n'), kLineBreakMark);
    return text;
}

QString CommentBoxText(QByteArrayView stored) {
    return WithLineBreakMarks(DecodeZipText(stored, false));
}

QByteArray CommentFromBox(const QString& text, QByteArrayView stored) {
    // Encoding again would turn code page 437 bytes into UTF-8 and make mixed line breaks uniform,
    // so unchanged text skips it.
    if (text == CommentBoxText(stored))
        return stored.toByteArray();
    const QByteArray lineBreak = FirstLineBreak(stored);
    QByteArray bytes;
    const QStringList lines = text.split(kLineBreakMark);
    // Empty pieces count too, so "a↵↵b" splits into three and gets two breaks.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += lineBreak;
        bytes += lines[i].toUtf8();
    }
    return bytes;
}
