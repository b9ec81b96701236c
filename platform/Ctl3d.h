// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CTL3D stand-in. The real library (platform/gui) switches the program to
// the 3-D "Windows" style; tests install a recorder.

#include <QString>

class Ctl3dLibrary {
public:
    virtual ~Ctl3dLibrary() = default;
    virtual void Ctl3dRegister(quintptr module) = 0;
    virtual void Ctl3dAutoSubclass(quintptr module) = 0;
    virtual void Ctl3dUnregister(quintptr module) = 0;
};

// The library in force (CurrentServices().ctl3d, platform/Services.h), or none.
Ctl3dLibrary* CurrentCtl3dLibrary();

// The program's own module handle (stands in for GetModuleHandle).
quintptr GetModuleHandle();
