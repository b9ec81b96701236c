#include "platform/gui/StyleCtl3d.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void StyleCtl3d::Ctl3dRegister(quintptr) {
    if (!registered && QApplication::style())
        defaultStyle = QApplication::style()->name();
    registered = true;
}

void StyleCtl3d::Ctl3dAutoSubclass(quintptr) {
    if (QStyle* windows = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(windows);
}

void StyleCtl3d::Ctl3dUnregister(quintptr) {
    if (!registered)
        return;
    registered = false;
    if (!defaultStyle.isEmpty())
        QApplication::setStyle(defaultStyle);
}
