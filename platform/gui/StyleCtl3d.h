// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CTL3D stand-in of the program: registering gives the application the
// classic 3-D "Windows" style, unregistering returns to the platform's style.

#include "platform/Ctl3d.h"

class StyleCtl3d : public Ctl3dLibrary {
public:
    void Ctl3dRegister(quintptr module) override;
    void Ctl3dAutoSubclass(quintptr module) override;
    void Ctl3dUnregister(quintptr module) override;

private:
    QString defaultStyle; // the platform's style, taken before the first switch
    bool registered = false;
};
