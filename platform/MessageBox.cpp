#include "platform/MessageBox.h"

namespace {
MessageService* service = nullptr;
}

void SetMessageService(MessageService* s) {
    service = s;
}
MessageService* CurrentMessageService() {
    return service;
}

MsgAnswer MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    if (!service) {
        // No one to ask: the safe answer is the one that goes on least.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
                                         : (buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel);
    }
    return service->show(text, title, icon, buttons);
}
