// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A system report with the flag word and free memory a test chooses; installed
// while it lives.

#include "platform/Services.h"
#include "platform/SystemInfo.h"

class FixedSystemReport : public SystemReport {
public:
    FixedSystemReport(quint32 flagWord, quint64 free) : flags(flagWord), freeBytes(free) {
        scope.SetSystemReport(this);
    }
    quint32 winFlags() override { return flags; }
    quint64 freeSpace() override { return freeBytes; }

    quint32 flags;
    quint64 freeBytes;

private:
    ServicesScope scope;
};
