// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/EnterPressesButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {

// One filter object serves all the buttons it is installed on; as a child of the window it lives
// as long as the window does.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Enter on the keypad carries KeypadModifier, so that bit is masked out first: keypad
        // Enter presses the button, while Ctrl+Enter goes on to the normal handling.
        if (!button || !enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (button->isEnabled())
            button->click();
        // Consumed for a disabled button too, so that the key travels no further.
        return true;
    }
};

} // namespace

void EnterPressesButtons(QWidget* window) {
    auto* filter = new EnterPresses(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(filter);
    for (QToolButton* button : window->findChildren<QToolButton*>())
        button->installEventFilter(filter);
}
