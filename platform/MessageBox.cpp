// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageBox.h"

#include "platform/Services.h"

MsgAnswer MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    MessageService* service = CurrentServices().messages;
    if (!service) {
        // No one to ask: the safe answer is the one that goes on least.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
                                         : (buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel);
    }
    return service->show(text, title, icon, buttons);
}
