// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DBPush.h"

#include <QMouseEvent>

DBPush::DBPush(const QString& objectName, const QString& caption, const QPixmap& picture, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setIcon(QIcon(picture));
    setIconSize(picture.size());
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(false); // the raised frame stays, as on a push button
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a mouse button is held; mouseMoved also has
    // to report plain hovering.
    setMouseTracking(true);
}

void DBPush::mouseMoveEvent(QMouseEvent* event) {
    // Slots run before the base class handles the move.
    emit mouseMoved();
    QToolButton::mouseMoveEvent(event);
}
