#pragma once

// The shared notions: work-file names and the path caption.

#include <QString>

inline const QString kSettingsFile = QStringLiteral("mordane.INI");
inline const QString kTempList = QStringLiteral("temp.lst");
inline const QString kTempText = QStringLiteral("temp.txt");
inline const QString kCommentBat = QStringLiteral("comment.bat");

// ShortenPath(path, 26) followed by two blanks and "selected".
QString PathCaption(const QString& path);

// dir followed by "/" unless it already ends in one.
QString WithSeparator(const QString& dir);
