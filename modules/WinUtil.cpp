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
    const int slash = path.lastIndexOf(QLatin1Char('/'));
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

std::optional<QPoint> CenterFormPosition(QSize screenTwips, QSize formTwips, bool normalState) {
    if (!normalState)
        return std::nullopt;
    return QPoint((screenTwips.width() - formTwips.width()) / 2,
                  (screenTwips.height() - formTwips.height()) / 2);
}

QList<BevelLine> BevelLines(const QRect& control, const QString& style, int width) {
    constexpr quint32 darkGrey = 0x808080u;
    constexpr quint32 white = 0xFFFFFFu;
    constexpr quint32 black = 0x000000u;

    width = qBound(1, width, 8);
    const bool raised = style.compare(QLatin1String("raised"), Qt::CaseInsensitive) == 0;
    // Only "sunken" is asked for; any other style draws as sunken.
    const quint32 topLeft = raised ? white : darkGrey;
    const quint32 bottomRight = raised ? darkGrey : white;

    const int x = control.x();
    const int y = control.y();
    const int w = control.width();
    const int h = control.height();

    QList<BevelLine> lines;
    auto ring = [&](int distance, quint32 a, quint32 b) {
        const int x0 = x - distance;
        const int y0 = y - distance;
        const int dx = w + 2 * distance - 1;
        const int dy = h + 2 * distance - 1;
        lines.append({QPoint(x0, y0), QPoint(x0 + dx, y0), a});
        lines.append({QPoint(x0 + dx, y0), QPoint(x0 + dx, y0 + dy), b});
        lines.append({QPoint(x0 + dx, y0 + dy), QPoint(x0, y0 + dy), b});
        lines.append({QPoint(x0, y0 + dy), QPoint(x0, y0), a});
    };
    for (int i = 1; i <= width; ++i)
        ring(i, topLeft, bottomRight);
    if (width > 2)
        ring(width + 1, black, black);
    return lines;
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
