// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>

// Shows one modal message box and turns the button that closed it into a MsgAnswer. The icon and
// button set are mapped onto their QMessageBox counterparts, exec() blocks until the box is
// closed, and its result is mapped back. The box belongs to the active window, or to none when no
// window of the program is active.
MsgAnswer QtMessageService::show(const QString& text, const QString& title, MsgIcon icon,
                                 MsgButtons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // The pointer may be the hourglass while a tool's outcome is reported.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow is pushed over the hourglass and popped once after
    // exec(), so the hourglass shows again afterwards.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int pressed = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    switch (pressed) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    // Ok has no case of its own and lands here too. An OkCancel box gives Cancel for anything but
    // Ok; a plain Ok box answers Ok however it is closed.
    default:
        // Escape or the window's close button on a Yes/No box answers No.
        return buttons == MsgButtons::YesNo
                   ? MsgAnswer::No
                   : (buttons == MsgButtons::OkCancel && pressed != QMessageBox::Ok ? MsgAnswer::Cancel
                                                                                    : MsgAnswer::Ok);
    }
}
