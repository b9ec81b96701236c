// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hint line: moving the mouse over a control shows that control's hint
// text in one label. A control's hint is the "tag" property; controls without
// one leave the line as it is.

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

class HintLine : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTag = "tag";

    explicit HintLine(QLabel* cue, QObject* parent = nullptr);
    // Gives widget the hint text (possibly empty, which then empties the line).
    void attach(QWidget* widget, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLabel> cue;
};
