// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program-wide variables. Every window and module reads and writes these
// directly; they are empty, false or 0 at start unless stated.

#include <QString>
#include <array>

// Main window modes (gMode).
enum : int {
    ModeNone = 0,
    ModeArchive = 1,
    ModeUnarchive = 2,
    ModeSelf = 3,
    ModeNoPkzipDir = 4,
    ModeComment = 5,
};

extern QString gPkzipDir;                  // settings line 1
extern std::array<QString, 5> gRecentZips; // settings lines 2-6, newest first
extern QString gQuickDir;                  // settings line 7
extern int gMode;
extern QString gDestDir;
extern QString gFileSpec;
extern QString gZipName;
extern QString gZipFile;
extern QString gUnzipSpec;
extern QString gSelfZipPath;
extern bool gRecurse; // set true at start-up
extern bool gSpan;
extern QString gPassSwitch; // "-s<code> " for pkzip, " -s<code>" for pkunzip, "" for none
extern QString gMoveSwitch; // "-m " or ""

// Puts every variable back to its start value (tests run many starts in one process).
void ResetGlobals();
