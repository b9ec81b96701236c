// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records the calls made to the 3-D controls library, in order, with the module
// handle each was given. Installs itself while it lives.

#include "platform/Ctl3d.h"
#include "platform/Services.h"

#include <QList>
#include <QString>

struct Ctl3dCall {
    QString function; // "Ctl3dRegister", "Ctl3dAutoSubclass" or "Ctl3dUnregister"
    quintptr module;
};

class RecordingCtl3d : public Ctl3dLibrary {
public:
    RecordingCtl3d() { scope.SetCtl3dLibrary(this); }

    void Ctl3dRegister(quintptr module) override { calls.append({QStringLiteral("Ctl3dRegister"), module}); }
    void Ctl3dAutoSubclass(quintptr module) override {
        calls.append({QStringLiteral("Ctl3dAutoSubclass"), module});
    }
    void Ctl3dUnregister(quintptr module) override {
        calls.append({QStringLiteral("Ctl3dUnregister"), module});
    }

    QStringList functions() const {
        QStringList names;
        for (const auto& c : calls)
            names << c.function;
        return names;
    }

    QList<Ctl3dCall> calls;

private:
    ServicesScope scope;
};
