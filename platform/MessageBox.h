// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Message boxes in the program's four looks. Modules and forms call MsgBox();
// the service behind it is the real dialog in the program and a recording
// double in tests.

#include "platform/ProgramTitle.h"

#include <QString>

enum class MsgIcon { Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal box and returns the button pressed. For YesNo, Yes is the default.
    virtual MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) = 0;
};

// Shows the box through the message service in force (platform/Services.h): the
// real dialog in the program, a double in tests; with none, the safe answer.
MsgAnswer MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                 const QString& title = kProgramTitle);
