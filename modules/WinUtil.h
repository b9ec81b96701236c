#pragma once

// Small stateless helpers. None of them shows a message; they report failure
// by their result.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// True when an ordinary file matches the path (wildcards * and ? allowed in the
// last component). Directories, hidden files and any error answer false.
bool FileExists(const QString& path);

// Fits a long path into maxLength characters (maxLength+1 at most): root part,
// "...", the tail from the first separator among the last maxLength-6
// characters. When no separator is there, the file name is kept whole if it fits
// after the root part and ".../", and loses its middle to "..." if not.
QString ShortenPath(const QString& path, int maxLength);

// The system directory (on this platform the program's directory), without a
// trailing separator.
QString GetSystemDir();

// Blanks (only blanks: other white space is part of a name) removed at both
// ends, or at the end only.
QString TrimBlanks(const QString& text);
QString TrimTrailingBlanks(const QString& text);

// True when the platform version word reports minor version 95.
bool IsWindows95();

// Where CenterForm puts a form, in twips; nothing when the form is not in the
// normal (restored) state.
std::optional<QPoint> CenterFormPosition(QSize screenTwips, QSize formTwips, bool normalState);

// The one-pixel lines of a 3-D bevel around a control's rectangle (in the
// parent's pixels), in drawing order.
struct BevelLine {
    QPoint from;
    QPoint to;
    quint32 colour; // 0xRRGGBB
};
QList<BevelLine> BevelLines(const QRect& control, const QString& style, int width);

// Registration with the 3-D controls stand-in (platform/Ctl3d.h).
void RegisterCtl3d();
void UnregisterCtl3d();
