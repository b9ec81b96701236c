// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A zipfile comment in the one-line comment box. The box shows each line break
// of a stored comment as the mark "↵" (U+21B5), so the comment keeps its lines
// visibly; what is written back turns every mark into the comment's own line
// break again. A comment the user has not edited goes back exactly as it was
// stored, whatever its bytes (code page 437 from old archives included).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

inline constexpr QChar kLineBreakMark = QChar(0x21B5);

// The text with each line break (CR LF, LF or CR) as one mark.
QString WithLineBreakMarks(QString text);

// The box's text for a stored comment: decoded as the reader decodes it (UTF-8
// when the bytes are valid UTF-8, code page 437 otherwise), each line break (CR
// LF, LF or CR) shown as one mark.
QString CommentBoxText(QByteArrayView stored);

// The comment for "temp.txt" from the box's text. The stored bytes themselves
// while the text is still the one shown for them; otherwise the text in UTF-8,
// each mark written as the stored comment's first kind of line break (CR LF
// when it has none).
QByteArray CommentFromBox(const QString& text, QByteArrayView stored);
