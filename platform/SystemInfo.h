// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Facts about the system that tests must be able to control: the version
// word, today's date, the program's own directory and the system report. A test
// changes them through a ServicesScope (platform/Services.h).

#include <QDate>
#include <QString>
#include <functional>

// The platform version word (low word: major version in the low byte, minor in
// the high byte). This platform reports 3.10 (0x0A03).
quint32 GetVersion();

// Today's date; tests may fix it.
QDate Today();

// The locale's short date if it holds no blank and no comma, otherwise MM/dd/yy.
QString ShortDateText(const QDate& date);

// The directory that holds the running executable. Tests point it at a temporary
// directory that holds copies of the tools.
QString ProgramDir();

// The system report of the About box: the flag word and the free memory.
inline constexpr quint32 WF_ENHANCED = 0x20; // protected ("386 enhanced") mode
inline constexpr quint32 WF_80x87 = 0x400;   // a maths co-processor is present

class SystemReport {
public:
    virtual ~SystemReport() = default;
    virtual quint32 winFlags() = 0;
    virtual quint64 freeSpace() = 0; // bytes
};

// The report in force: the system's own unless a test installs a double.
// Enhanced mode always (a protected-mode system); the co-processor from the
// processor's own report (its fpu flag).
quint32 GetWinFlags();
// The memory available to programs (MemAvailable), in bytes. Wider than the old
// 32 bits, since a machine here has more than 4 GB.
quint64 GetFreeSpace(int flags);
