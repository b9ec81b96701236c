// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tool commands and the settings routines. They take no arguments: they
// read the program-wide variables and report to the user themselves.

#include <QDate>
#include <QString>

// A settings write that failed; the writers pass it to their callers.
struct FileWriteError {
    QString file;
    QString reason;
};

// The recent-archive items of the File menu, which AddRecentZip refreshes.
class RecentMenu {
public:
    virtual ~RecentMenu() = default;
    virtual void setRecentCaption(int index, const QString& caption) = 0;
    virtual void showRecentItem(int index) = 0;
};
void SetRecentMenu(RecentMenu* menu);

// ---- Settings ("mordane.INI", seven lines) ----
void ReadSettings();
void SaveSettings();                    // throws FileWriteError
void AddRecentZip(const QString& path); // throws FileWriteError after updating memory and menu
QString RecentEntry(const QString& path, const QDate& date);

// ---- Tool commands ----
// False when the job ends here: pkzip was stopped, could not run, or failed
// (and the user has been told). True when it made the archive, and also when
// the user chose to leave an existing archive as it was.
bool RunPkzip();
void RunPkunzip();
void RunZip2Exe();
void RunZipComment();
