// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Globals.h"

QString gPkzipDir;
std::array<QString, 5> gRecentZips;
QString gQuickDir;
int gMode = ModeNone;
QString gDestDir;
QString gFileSpec;
QString gZipName;
QString gZipFile;
QString gUnzipSpec;
QString gSelfZipPath;
bool gRecurse = false;
bool gSpan = false;
QString gPassSwitch;
QString gMoveSwitch;

// Repeats the initial values above by hand: a variable added there needs a line here, or its value
// carries over into the next start.
void ResetGlobals() {
    gPkzipDir.clear();
    gRecentZips.fill(QString());
    gQuickDir.clear();
    gMode = ModeNone;
    gDestDir.clear();
    gFileSpec.clear();
    gZipName.clear();
    gZipFile.clear();
    gUnzipSpec.clear();
    gSelfZipPath.clear();
    // False as defined above, not the true set at start-up.
    gRecurse = false;
    gSpan = false;
    gPassSwitch.clear();
    gMoveSwitch.clear();
}
