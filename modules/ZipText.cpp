// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ZipText.h"

#include <algorithm>

namespace {

// Turns stored ZIP fields into the texts of the contents view. ListingLine sizes its string first
// and fills it through PutDate and PutTime, which write at a raw pointer and return the place
// after their last character, so the caller must provide the room. DecodeZipText tries plain
// ASCII, then UTF-8, and falls back to this table, which holds the characters for bytes 0x80 to
// 0xFF, indexed by the byte less 0x80.
const char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = s[i];
        int follow;
        // These bounds apply to the second byte only. They are narrowed for four lead bytes: E0 80
        // would start an overlong form, ED A0 a surrogate, F0 80 an overlong form, and F4 90 a
        // value above U+10FFFF.
        uchar lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0)
                lo = 0xA0;
            if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        } else {
            // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5
            // to FF lie beyond Unicode.
            return false;
        }
        // The whole sequence must lie inside the input: with n = 3, a three-byte lead fits at 0
        // but not at 1, where 1 + 2 >= 3.
        if (i + follow >= n)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (int k = 2; k <= follow; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

char16_t* PutTwoDigits(char16_t* at, unsigned value) {
    *at++ = char16_t(u'0' + value / 10 % 10);
    *at++ = char16_t(u'0' + value % 10);
    return at;
}

// MM/DD/YYYY: ten characters.
char16_t* PutDate(char16_t* at, quint16 w) {
    // Month in bits 5 to 8, day in bits 0 to 4, years since 1980 above them: 0x5A6F holds 3, 15
    // and 45, giving 03/15/2025.
    at = PutTwoDigits(at, (w >> 5) & 15);
    *at++ = u'/';
    at = PutTwoDigits(at, w & 31);
    *at++ = u'/';
    const unsigned year = (w >> 9) + 1980u;
    at = PutTwoDigits(at, year / 100);
    return PutTwoDigits(at, year % 100);
}

// HH:MM:SS: eight characters.
char16_t* PutTime(char16_t* at, quint16 w) {
    at = PutTwoDigits(at, w >> 11);
    *at++ = u':';
    at = PutTwoDigits(at, (w >> 5) & 63);
    *at++ = u':';
    // Seconds are stored halved in the low five bits: 0x6CB0 holds 13, 37 and 16, giving 13:37:32.
    return PutTwoDigits(at, (w & 31) * 2);
}

} // namespace

QString FormatDosDate(quint16 dosDate) {
    char16_t text[10];
    PutDate(text, dosDate);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString FormatDosTime(quint16 dosTime) {
    char16_t text[8];
    PutTime(text, dosTime);
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

QString DisplayName(const QString& fullName) {
    const qsizetype slash = fullName.lastIndexOf(u'/');
    if (slash < 0)
        return fullName;
    return u'/' + fullName.mid(slash + 1);
}

QString ListingLine(const QString& fullName, quint64 size, quint16 dosDate, quint16 dosTime) {
    // Built in place: a long listing makes one allocation a line.
    const qsizetype slash = fullName.lastIndexOf(u'/');
    const QStringView display = slash < 0 ? QStringView(fullName) : QStringView(fullName).mid(slash + 1);
    // Twenty digits hold the largest quint64. They are collected from the last to the first and
    // copied out backwards; the do loop gives a size of zero its one digit.
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + size % 10);
        size /= 10;
    } while (size > 0);

    // The string starts uninitialized, so this length must equal exactly what is written below.
    // "docs/a.txt" with size 1234 takes 5 + 1 + 3 + 4 + 10 + 3 + 8 = 34, the first 3 being two
    // tabs and a blank.
    QString line(display.size() + (slash < 0 ? 0 : 1) + 3 + count + 10 + 3 + 8, Qt::Uninitialized);
    auto* at = reinterpret_cast<char16_t*>(line.data());
    if (slash >= 0)
        *at++ = u'/';
    std::copy(display.utf16(), display.utf16() + display.size(), at);
    at += display.size();
    *at++ = u'\t';
    *at++ = u' ';
    while (count > 0)
        *at++ = digits[--count];
    *at++ = u'\t';
    at = PutDate(at, dosDate);
    *at++ = u' ';
    *at++ = u' ';
    *at++ = u' ';
    PutTime(at, dosTime);
    return line;
}

QString DecodeZipText(QByteArrayView stored, bool utf8Flag) {
    if (IsAscii(stored))
        return QString::fromLatin1(stored);
    // A set flag decides alone: bytes that are not valid UTF-8 then become replacement characters
    // and are not retried as code page 437.
    if (utf8Flag || IsValidUtf8(stored))
        return QString::fromUtf8(stored);
    QString text;
    text.reserve(stored.size());
    for (char c : stored) {
        const uchar b = uchar(c);
        text.append(b < 0x80 ? QChar(b) : QChar(kCp437High[b - 0x80]));
    }
    return text;
}
