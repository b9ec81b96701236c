#include "platform/gui/FormPlacement.h"

#include "modules/WinUtil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
constexpr int kTwipsPerPixel = 15;
}

void CenterForm(QWidget* form) {
    if (!form)
        return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = form->frameGeometry().size();
    const bool normal =
        !(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const auto place = CenterFormPosition(area.size() * kTwipsPerPixel, frame * kTwipsPerPixel, normal);
    if (!place)
        return;
    form->move(area.topLeft() + *place / kTwipsPerPixel);
}
