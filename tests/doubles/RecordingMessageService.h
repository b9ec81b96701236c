// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records every box a test causes and answers it from a queue (or with the
// default answer of its buttons when the queue is empty). In force while it lives.

#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QList>
#include <QQueue>

struct ShownBox {
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
};

class RecordingMessageService : public MessageService {
public:
    RecordingMessageService() { scope.SetMessageService(this); }

    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
        boxes.append({text, title, icon, buttons});
        if (!answers.isEmpty())
            return answers.dequeue();
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::Yes;
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        }
        return MsgAnswer::Ok;
    }

    QStringList texts() const {
        QStringList t;
        for (const auto& b : boxes)
            t << b.text;
        return t;
    }

    // The first line of each text: a failure message's headline without the
    // tool's reason below it.
    QStringList headlines() const {
        QStringList t;
        for (const auto& b : boxes)
            t << b.text.section(QLatin1Char('\n'), 0, 0);
        return t;
    }

    QList<ShownBox> boxes;
    QQueue<MsgAnswer> answers;

private:
    ServicesScope scope;
};
