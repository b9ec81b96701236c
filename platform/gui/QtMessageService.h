// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's message boxes: QMessageBox in the four looks.

#include "platform/MessageBox.h"

class QtMessageService : public MessageService {
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
};
