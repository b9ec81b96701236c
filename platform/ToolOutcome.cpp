// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ToolOutcome.h"

namespace {
// A line longer than this is cut: a tool gone wild must not fill the memory.
constexpr qsizetype kLongestLine = 4096;
} // namespace

void KeptLines::add(const QString& line) {
    if (lines.size() < kKept)
        lines << line;
    ++total;
}

void OutputLines::add(const QByteArray& bytes) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) {
            open += bytes.mid(from, kLongestLine - open.size());
            return;
        }
        open += bytes.mid(from, qMax<qsizetype>(0, qMin(end - from, kLongestLine - open.size())));
        take(open);
        open.clear();
        from = end + 1;
    }
}

void OutputLines::finish() {
    if (!open.isEmpty())
        take(open);
    open.clear();
}

void OutputLines::take(const QByteArray& line) {
    // What a terminal leaves of a line that carriage returns rewrote.
    QByteArray shown = line;
    while (shown.endsWith('\r'))
        shown.chop(1);
    const qsizetype back = shown.lastIndexOf('\r');
    if (back >= 0)
        shown = shown.mid(back + 1);
    const QString text = QString::fromUtf8(shown).trimmed();
    if (text.isEmpty() || (!prefix.isEmpty() && !text.startsWith(prefix)))
        return;
    kept.add(text);
}
