// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/OptionClick.h"

#include <QAbstractButton>
#include <memory>

void OnOptionClick(QAbstractButton* option, QObject* context, const std::function<void()>& handler) {
    // Whether the button was already selected when the press began: a click on
    // it then changes nothing and toggled stays silent.
    auto wasSelected = std::make_shared<bool>(false);
    QObject::connect(option, &QAbstractButton::pressed, context,
                     [option, wasSelected] { *wasSelected = option->isChecked(); });
    QObject::connect(option, &QAbstractButton::toggled, context, [handler](bool on) {
        if (on)
            handler();
    });
    QObject::connect(option, &QAbstractButton::clicked, context, [handler, wasSelected] {
        if (*wasSelected)
            handler();
        *wasSelected = false;
    });
}
