// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window with the project's real tools in its program directory
// (copied from the build and named in line 1 of the settings), run in their
// console windows: the common part of the panel tests' fixtures. toolsInPlace
// says whether the copy worked; start() opens the window on a job as a person
// does.

#include "GuiFixture.h"

#include "forms/ZIPFRM.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/DirListBox.h"
#include "tests/support/ToolHarness.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

struct ToolWindow : GuiFixture {
    ToolWindow() {
        const QString copied = harness::CopyTools(programDir.path());
        QVERIFY2(copied.isEmpty(), qPrintable(copied));
        writeSettings(programDir.path());
        runnerServices.SetToolRunner(&runner);
        toolsInPlace = true;
    }
    ~ToolWindow() { w.close(); }

    // The window loaded and shown, the job button pressed, the lists in dir.
    bool start(QAbstractButton* jobButton, const QString& dir) {
        if (!toolsInPlace || !w.Form_Load(QString()))
            return false;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QTest::mouseClick(jobButton, Qt::LeftButton);
        return w.DirSel->setPath(dir) == PathError::None;
    }

    void clickFile(QListWidget* list, const QString& name) {
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(name));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }
    // A click where a person clicks an option button or a check box: on its mark.
    static void clickMark(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void pressOK() { QTest::mouseClick(w.CmndOK, Qt::LeftButton); }

    bool toolsInPlace = false;
    ConsoleToolRunner runner;
    MainFrm w;
    // Last, so that it ends first: the window and the runner outlive its runner.
    ServicesScope runnerServices;
};
