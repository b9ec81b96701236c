// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/HintLine.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

HintLine::HintLine(QLabel* cueLabel, QObject* parent) : QObject(parent), cue(cueLabel) {}

void HintLine::attach(QWidget* widget, const QString& text) {
    widget->setProperty(kTag, text);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // List boxes and text areas receive the mouse on their viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->setProperty(kTag, text);
        area->viewport()->installEventFilter(this);
    }
}

bool HintLine::eventFilter(QObject* watched, QEvent* event) {
    if (cue && event->type() == QEvent::MouseMove) {
        // A move that a control ignores travels on to its parent; only the widget
        // actually under the mouse names the hint.
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        const QVariant tag = watched->property(kTag);
        if (widget && tag.isValid() && !widget->childAt(move->position().toPoint()))
            cue->setText(tag.toString());
    }
    return QObject::eventFilter(watched, event);
}
