// SPDX-License-Identifier: GPL-3.0-or-later
// The settings routines of ArchiveTools: "mordane.INI", seven CR LF lines in the
// working directory (the program's directory after start-up).

#include "modules/ArchiveTools.h"
#include "modules/Paths.h"

#include "modules/WinUtil.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFiles.h"
#include "platform/SystemInfo.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

RecentMenu* recentMenu = nullptr;

constexpr int kValueCount = 7;
// A value holds one path and a date; anything longer than the lines earlier
// versions read is not ours. A line holds such a value written out: each
// character takes at most three bytes, in UTF-8 or escaped, with the quotes, a
// byte-order mark and some room around it, so that whatever the reader takes the
// writer can write for the reader to take again. The file is read only as far
// as seven such lines reach, so junk of any size costs at most this much.
constexpr qsizetype kMaxValueChars = 8192;
constexpr qsizetype kMaxLineBytes = 3 * kMaxValueChars + 8;
constexpr qsizetype kMaxReadBytes = kValueCount * (kMaxLineBytes + 2);

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCaret = QLatin1Char('^');

QString* ValueSlot(int index) {
    if (index == 0)
        return &gPkzipDir;
    if (index <= 5)
        return &gRecentZips[index - 1];
    return &gQuickDir;
}

QString DropLeadingBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i).toString();
}

// Control characters other than TAB (CR and LF are already cut off) mean the
// file is not a text file.
bool IsTextLine(const QByteArray& line) {
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A quoted value from the opening quote at `open`: up to the closing quote, with
// "" standing for a quote and "^ plus a letter for a control character ("^J a
// line feed, "^? the delete character). `end` is set past the closing quote;
// nullopt when the line has none.
std::optional<QString> QuotedValue(const QString& line, qsizetype open, qsizetype& end) {
    QString value;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] != kQuote) {
            value += line[i];
            continue;
        }
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (next == kQuote) {
            value += kQuote;
            ++i;
            continue;
        }
        const QChar letter = i + 2 < line.size() ? line[i + 2] : QChar();
        if (next == kCaret &&
            ((letter >= QLatin1Char('@') && letter <= QLatin1Char('_')) || letter == QLatin1Char('?'))) {
            value += QChar(letter.unicode() ^ 0x40);
            i += 2;
            continue;
        }
        end = i + 1;
        return value;
    }
    return std::nullopt;
}

// Splits one line into its values: a comma ends a value and the text after it
// is the next one. A value that starts with a double quote runs to the closing
// quote, so that a value holding a comma, a quote or a control character
// survives a write and a read; what follows the closing quote up to a comma is
// not part of any value. A quote that is never closed is an ordinary character.
QStringList LineValues(const QString& line) {
    QStringList values;
    qsizetype pos = 0;
    for (;;) {
        while (pos < line.size() && line[pos] == QLatin1Char(' '))
            ++pos;
        if (pos < line.size() && line[pos] == kQuote) {
            qsizetype close = 0;
            if (const std::optional<QString> quoted = QuotedValue(line, pos, close)) {
                values.append(*quoted);
                const qsizetype comma = line.indexOf(QLatin1Char(','), close);
                if (comma < 0)
                    return values;
                pos = comma + 1;
                continue;
            }
        }
        const qsizetype comma = line.indexOf(QLatin1Char(','), pos);
        if (comma < 0) {
            values.append(DropLeadingBlanks(QStringView(line).mid(pos)));
            return values;
        }
        values.append(line.mid(pos, comma - pos));
        pos = comma + 1;
    }
}

// Fills the seven values in order; false when the file could not be read to
// the seventh value (missing, unreadable, too short, or not a text file).
bool ReadSettingValues() {
    const QString path = SettingsFilePath();
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.read(kMaxReadBytes);
    const bool wholeFile = file.atEnd();
    file.close();

    int next = 0;
    qsizetype pos = 0;
    while (next < kValueCount) {
        if (pos >= data.size())
            return false;
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0) {
            if (!wholeFile)
                return false;
            end = data.size();
        }
        QByteArray raw = data.mid(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.size() > kMaxLineBytes || !IsTextLine(raw))
            return false;
        // A byte-order mark that an editor put at the file's start is skipped; one at the start of a
        // later line belongs to the value, since the writer puts each value on a line of its own.
        QStringDecoder decoder(QStringDecoder::Utf8, next == 0 ? QStringDecoder::Flag::Default
                                                               : QStringDecoder::Flag::ConvertInitialBom);
        const QString line = decoder(raw);
        if (decoder.hasError())
            return false;
        for (const QString& value : LineValues(line)) {
            if (next >= kValueCount)
                break;
            if (value.size() > kMaxValueChars)
                return false;
            *ValueSlot(next++) = value;
        }
    }
    return true;
}

void FirstRun() {
    MsgBox(QStringLiteral("The first time that you use MORDANE, you must designate the directory that your "
                          "PKZIP files are located."),
           MsgIcon::Stop, MsgButtons::Ok, kProgramTitle);
    gMode = ModeNoPkzipDir;
    // RunZipComment expects the batch file to exist; when it cannot be made
    // (read-only directory) start-up goes on regardless.
    QFile batch(kCommentBat);
    if (batch.open(QIODevice::Append))
        batch.close();
}

// A value the reader would not give back as it stands (one holding a comma, a
// quote or a control character, or starting with a blank) is written in quotes,
// its quotes doubled and its control characters as "^ and a letter. Every other
// value is written as it is, as the files of earlier versions hold it.
QByteArray SettingLine(const QString& value) {
    const bool quote = value.startsWith(QLatin1Char(' ')) || value.contains(QLatin1Char(',')) ||
                       value.contains(kQuote) || std::any_of(value.cbegin(), value.cend(), IsControl);
    if (!quote)
        return value.toUtf8() + "\r\n";
    QString text = kQuote;
    for (const QChar c : value) {
        if (c == kQuote)
            text += QStringLiteral("\"\"");
        else if (IsControl(c))
            text += QString(kQuote) + kCaret + QChar(c.unicode() ^ 0x40);
        else
            text += c;
    }
    text += kQuote;
    return text.toUtf8() + "\r\n";
}

void RefreshRecentMenu() {
    if (!recentMenu)
        return;
    recentMenu->setRecentCaption(0, gRecentZips[0]);
    recentMenu->showRecentItem(0);
    for (int i = 1; i < 5; ++i) {
        recentMenu->setRecentCaption(i, gRecentZips[i]);
        if (!gRecentZips[i].isEmpty())
            recentMenu->showRecentItem(i);
    }
}

} // namespace

void SetRecentMenu(RecentMenu* menu) {
    recentMenu = menu;
}

void ReadSettings() {
    if (!ReadSettingValues())
        FirstRun();
}

void SaveSettings() {
    // Written beside the old file and renamed over it, so a failed write leaves
    // the previous settings in place; a directory that allows no new file falls
    // back to writing the file in place.
    const QString path = SettingsFilePath();
    // An installed copy's settings directory is made with its first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError{path, file.errorString()};
    QByteArray content;
    // The reader skips a mark at the file's start, so a first value that begins with one gets a
    // second mark in front.
    if (ValueSlot(0)->startsWith(QChar(0xFEFF)))
        content = "\xEF\xBB\xBF";
    for (int i = 0; i < kValueCount; ++i)
        content += SettingLine(*ValueSlot(i));
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileWriteError{path, reason};
    }
    if (!file.commit())
        throw FileWriteError{path, file.errorString()};
}

QString RecentEntry(const QString& path, const QDate& date) {
    return ShortDateText(date) + QStringLiteral("  ") + TrimBlanks(path);
}

void AddRecentZip(const QString& path) {
    const QString entry = RecentEntry(path, Today());
    for (int i = 4; i > 0; --i)
        gRecentZips[i] = gRecentZips[i - 1];
    gRecentZips[0] = entry;
    try {
        SaveSettings();
    } catch (const FileWriteError&) {
        // The list in memory has changed; the menu shows it even when the file
        // could not follow.
        RefreshRecentMenu();
        throw;
    }
    RefreshRecentMenu();
}
