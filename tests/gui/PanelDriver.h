// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window with the project's real tools in its program directory, run
// in their console windows, driven as a person drives it: a job button pressed,
// files clicked in a list, option buttons clicked on their mark, the hint line
// read while the mouse moves. What each console shows is kept; a tool still
// waiting for an answer that nobody gives is stopped after a while, so a run
// always ends and the test reports what became of it.

#include "ToolWindow.h"

#include "forms/ZIPFRM.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/DirListBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

struct PanelDriver : ToolWindow {
    PanelDriver() {
        QObject::connect(&runner, &ConsoleToolRunner::windowOpened, &runner, [this](ConsoleWindow* console) {
            ++consoles;
            QObject::connect(console->TxtOutput, &QPlainTextEdit::textChanged, console,
                             [this, console] { consoleText = console->screenText(); });
            if (onConsole)
                onConsole(console);
            QPointer<ConsoleWindow> watched(console);
            QTimer::singleShot(10000, console, [watched] {
                if (watched)
                    watched->CmndStop->click();
            });
        });
    }
    ~PanelDriver() { w.close(); }

    // The hint line after the mouse has moved onto the named control.
    void verifyHint(const QString& control, const QString& hint) {
        auto* target = w.findChild<QWidget*>(control);
        QVERIFY2(target && target->isVisible(), qPrintable(control));
        w.LblCue->setText("before");
        QTest::mouseMove(target, QPoint(4, target->height() / 2));
        QTRY_COMPARE(w.LblCue->text(), hint);
    }

    std::function<void(ConsoleWindow*)> onConsole; // as each console opens
    QString consoleText;
    int consoles = 0;
};
