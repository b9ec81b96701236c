// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/WinUtil.h"

#include "platform/Ctl3d.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsHiddenName(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// A path written the DOS way ("C:\..." or with backslashes) keeps its drive part
// and its separator; anything else is a path of this platform.
bool IsDosPath(const QString& path) {
    if (path.startsWith(QLatin1Char('/')))
        return false;
    const bool driveLetter = path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':');
    return driveLetter || path.contains(QLatin1Char('\\'));
}

} // namespace

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || IsHiddenName(name))
        return false;
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QString dir =
            slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
        if (!QFileInfo(dir).isDir())
            return false;
        return !ListFiles(dir, name).isEmpty();
    }
    const QFileInfo info(path);
    return info.isFile();
}

QString ShortenPath(const QString& path, int maxLength) {
    const qsizetype length = path.size();
    if (length <= maxLength)
        return path;
    const bool dos = IsDosPath(path);
    const QChar separator = dos ? QLatin1Char('\\') : QLatin1Char('/');
    const QString root =
        dos ? path.left(3) : (path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
    const QString ellipsis = QStringLiteral("...");
    const qsizetype keep = maxLength - 6;
    // The directories go first: the tail is the last whole components that fit, found
    // by looking for a separator at 1-based positions L-K .. L (L the length, K the
    // characters kept), from left to right.
    for (qsizetype i = qMax<qsizetype>(length - keep - 1, 0); i < length; ++i) {
        if (path.at(i) == separator)
            return root + ellipsis + path.mid(i);
    }
    // Not even the last component fits there. The file name is what the user chose,
    // so it stays whole when it fits beside the root; else its middle goes, which
    // keeps its beginning and its extension.
    const qsizetype lastSeparator = path.lastIndexOf(separator);
    const QString name = path.mid(lastSeparator + 1);
    const bool inRoot = lastSeparator < root.size();
    const QString before = inRoot ? root : root + ellipsis + separator;
    const qsizetype room = qMax<qsizetype>(maxLength - before.size(), ellipsis.size() + 2);
    if (name.size() <= room)
        return before + name;
    const qsizetype head = (room - ellipsis.size()) / 2;
    const qsizetype tail = room - ellipsis.size() - head;
    return before + name.left(head) + ellipsis + name.right(tail);
}

QString GetSystemDir() {
    QString dir = ProgramFilesDir();
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

bool IsWindows95() {
    const quint32 word = GetVersion() & 0xFFFFu;
    const int rounded = qRound(word / 256.0);
    return rounded == 95;
}

void RegisterCtl3d() {
    Ctl3dLibrary* library = CurrentCtl3dLibrary();
    if (!library)
        return;
    const quintptr module = GetModuleHandle();
    library->Ctl3dRegister(module);
    library->Ctl3dAutoSubclass(module);
}

void UnregisterCtl3d() {
    Ctl3dLibrary* library = CurrentCtl3dLibrary();
    if (!library)
        return;
    library->Ctl3dUnregister(GetModuleHandle());
}

QString TrimTrailingBlanks(const QString& text) {
    qsizetype last = text.size();
    while (last > 0 && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.left(last);
}

QString TrimBlanks(const QString& text) {
    const QString tail = TrimTrailingBlanks(text);
    qsizetype first = 0;
    while (first < tail.size() && tail[first] == QLatin1Char(' '))
        ++first;
    return tail.mid(first);
}
