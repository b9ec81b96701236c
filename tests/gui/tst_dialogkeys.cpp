// SPDX-License-Identifier: GPL-3.0-or-later
// Enter in the PKZIP directory dialog and the archive options dialog: on a
// focused button it presses that button and no other.

#include "GuiFixture.h"

#include "forms/CONFIG.h"
#include "forms/OPTION.h"
#include "platform/gui/DirListBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Sends real key events to the two dialogs and judges them by what they leave behind: message
// boxes, the settings file, global switches and whether the dialog is still there. Each test slot
// runs once per row of its _data function, with a new GuiFixture and a new dialog each time. Focus
// is set before the key is sent, since the focused widget decides what Enter does.
class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void configureEnterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Cancel, Return") << "CmndDone" << int(Qt::Key_Return);
        QTest::newRow("Cancel, keypad Enter") << "CmndDone" << int(Qt::Key_Enter);
        QTest::newRow("Save Configuration") << "CmndSavePath" << int(Qt::Key_Return);
    }
    void configureEnterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        GuiFixture fx;
        gMode = ModeNone;
        // A value unlike the directory picked below, so a Cancel row that saved anyway would show
        // as a changed gPkzipDir.
        gPkzipDir = "/before";
        const QString tools = fx.path("tools");
        for (const char* tool : {"pkzip", "pkunzip", "zip2exe"})
            fx.writeFile(QStringLiteral("tools/") + tool, "#!/bin/sh\n");
        QPointer<FrmConfigure> dialog = new FrmConfigure(nullptr);
        // Closing now destroys the dialog, which clears the QPointer; the wait for a null pointer
        // further down depends on this.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->DirSel->setPath(tools), PathError::None);
        auto* target = dialog->findChild<QPushButton*>(button);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Deletion on close happens through the event loop, so this keeps processing events until
        // the pointer is null.
        QTRY_VERIFY(!dialog);
        if (button == "CmndDone") {
            QVERIFY(fx.messages.boxes.isEmpty());
            QVERIFY(!QFileInfo::exists(fx.path("mordane.INI")));
            QCOMPARE(gPkzipDir, QStringLiteral("/before"));
        } else {
            QCOMPARE(fx.messages.texts(), QStringList{" PKZIP Path saved."});
            // The chosen directory is the first line of the settings file, ended by CR LF.
            QVERIFY(fx.readFile("mordane.INI").startsWith(tools.toUtf8() + "\r\n"));
        }
    }

    // Done is no default button, so that Enter in the code box leaves the
    // dialog open; Enter on Done itself is Done.
    void optionsEnterOnDoneOnly_data() {
        QTest::addColumn<bool>("onDone");
        QTest::newRow("on Done") << true;
        QTest::newRow("in the code box") << false;
    }
    void optionsEnterOnDoneOnly() {
        QFETCH(bool, onDone);
        GuiFixture fx;
        QWidget main;
        auto* cue = new QLabel(&main);
        auto* span = new QLabel(QStringLiteral("Span Enabled"), &main);
        span->hide();
        main.show();
        QPointer<FrmOptions> dialog = new FrmOptions(cue, span, &main);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->Check3->setChecked(true);
        dialog->Check4->setChecked(true);
        QTest::keyClicks(dialog->TxtEncrypt, "word ");
        // The two branches have different pointer types, so one is cast to give the conditional a
        // common type.
        QWidget* target = onDone ? static_cast<QWidget*>(dialog->CmndDone) : dialog->TxtEncrypt;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        if (onDone) {
            // Either outcome counts as closed: the dialog deleted, or merely hidden.
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            QCOMPARE(gPassSwitch, QStringLiteral("-sword "));
            QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
        } else {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->TxtEncrypt->text(), QStringLiteral("word "));
            QVERIFY(gPassSwitch.isEmpty() && gMoveSwitch.isEmpty());
        }
        // Does nothing when the pointer is already null; otherwise the dialog goes before its
        // parent and the labels it was given.
        delete dialog;
    }
};

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
