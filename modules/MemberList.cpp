// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/MemberList.h"

#include <QHash>

namespace {

constexpr char kExactMark = ':';

// A name pkunzip's ordinary matching takes for itself alone, as long as no
// other member folds to the same key: printable ASCII, no wild card, not
// starting with the exact line's mark.
bool Ordinary(const QByteArray& name) {
    if (name.isEmpty() || name.front() == kExactMark)
        return false;
    for (const char c : name) {
        if (c < 0x20 || c > 0x7e || c == '*' || c == '?')
            return false;
    }
    return true;
}

// What pkunzip compares of a name without wild cards: letters in one case, "\"
// as "/", and a spec also matches a name that adds trailing separators (a
// directory entry) to it.
QByteArray MatchKey(const QByteArray& name) {
    QByteArray key = name.toLower();
    key.replace('\\', '/');
    while (key.endsWith('/'))
        key.chop(1);
    return key;
}

} // namespace

QByteArray ExactListLine(const QByteArray& stored) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray line(1, kExactMark);
    line.reserve(stored.size() + 1);
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            line += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
    return line;
}

QByteArray MemberListLines(const QList<QByteArray>& exactNames, const QList<qsizetype>& chosen) {
    // Names of other kinds never fold to an ordinary name's key: they hold a
    // byte that no ordinary name holds.
    QHash<QByteArray, int> keyCount;
    for (const QByteArray& name : exactNames) {
        if (Ordinary(name))
            ++keyCount[MatchKey(name)];
    }
    QByteArray lines;
    for (const qsizetype index : chosen) {
        const QByteArray& name = exactNames[index];
        if (Ordinary(name) && keyCount.value(MatchKey(name)) == 1)
            lines += name.toLower();
        else
            lines += ExactListLine(name);
        lines += "\r\n";
    }
    return lines;
}
