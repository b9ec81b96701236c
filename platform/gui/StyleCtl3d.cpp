// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/StyleCtl3d.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString kClassic = QStringLiteral("Windows");

} // namespace

void StyleCtl3d::Ctl3dRegister(quintptr) {
    if (!registered && QApplication::style())
        defaultStyle = QApplication::style()->name();
    registered = true;
}

void StyleCtl3d::Ctl3dAutoSubclass(quintptr) {
    // A second style of the same kind would look the same, but every control
    // would be polished again and measure its text anew.
    if (QApplication::style() && QApplication::style()->name().compare(kClassic, Qt::CaseInsensitive) == 0)
        return;
    if (QStyle* windows = QStyleFactory::create(kClassic))
        QApplication::setStyle(windows);
}

void StyleCtl3d::Ctl3dUnregister(quintptr) {
    if (!registered)
        return;
    registered = false;
    if (!defaultStyle.isEmpty())
        QApplication::setStyle(defaultStyle);
}
