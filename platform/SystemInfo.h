#pragma once

// Facts about the system that tests must be able to control: the version
// word, today's date and the program's own directory.

#include <QDate>
#include <QString>
#include <functional>

// The platform version word (low word: major version in the low byte, minor in
// the high byte). This platform reports 3.10 (0x0A03).
quint32 GetVersion();
void SetVersionWordForTest(std::function<quint32()> provider); // nullptr restores the real one

// Today's date; tests may fix it.
QDate Today();
void SetTodayForTest(std::function<QDate()> provider);

// The locale's short date if it holds no blank and no comma, otherwise MM/dd/yy.
QString ShortDateText(const QDate& date);

// The directory that holds the running executable. Tests point it at a temporary
// directory that holds copies of the tools.
QString ProgramDir();
void SetProgramDirForTest(const QString& dir); // empty restores the real one
