// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FormPlacement.h"

#include "platform/gui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::optional<QPoint> CenterFormPosition(QSize screenTwips, QSize formTwips, bool normalState) {
    if (!normalState)
        return std::nullopt;
    // A screen of 15000 by 12000 and a form of 5000 by 4000 give (5000, 4000); a form larger than
    // the screen gets a negative coordinate.
    return QPoint((screenTwips.width() - formTwips.width()) / 2,
                  (screenTwips.height() - formTwips.height()) / 2);
}

void CenterForm(QWidget* form) {
    if (!form)
        return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame includes title bar and borders, and move() places that same frame.
    const QSize frame = form->frameGeometry().size();
    const bool normal =
        !(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const auto place = CenterFormPosition(area.size() * kTwipsPerPixel, frame * kTwipsPerPixel, normal);
    if (!place)
        return;
    // The place is relative to the available area, whose corner is not (0, 0) on a second screen
    // or beside a panel.
    form->move(area.topLeft() + *place / kTwipsPerPixel);
}
