// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Picture push button: a raised tool button with its picture above its caption;
// it reports clicks (clicked) and mouse movement (mouseMoved).

#include <QToolButton>

class DBPush : public QToolButton {
    Q_OBJECT
public:
    DBPush(const QString& objectName, const QString& caption, const QPixmap& picture, QWidget* parent);

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
