// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Ctl3d.h"

#include "platform/Services.h"

#include <QCoreApplication>

// Fetches the library from the current services; the process id serves as module handle.
Ctl3dLibrary* CurrentCtl3dLibrary() {
    return CurrentServices().ctl3d;
}

quintptr GetModuleHandle() {
    return static_cast<quintptr>(QCoreApplication::applicationPid());
}
