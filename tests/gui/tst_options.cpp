// SPDX-License-Identifier: GPL-3.0-or-later
// The archive options dialog, driven through its real controls.

#include "forms/OPTION.h"
#include "platform/gui/Twips.h"
#include "state/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

// Opens the options dialog above a plain parent window that carries two labels, works its controls
// with simulated mouse and key events, and checks the global variables and labels afterwards. Most
// checks turn on timing: recursion and spanning change at the click, while the span label and the
// move switch wait for Done. Qt Test runs init() before and cleanup() after every test function
// and every data row, so nothing carries over between them. Tests get their dialog from open(),
// except the modal one, where exec() has to show it.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout();
    void loadSetsRecursionAndSpanning_data();
    void loadSetsRecursionAndSpanning();
    void untouchedKeepsEverything();
    void encryptWithEmptyCode();
    void codeWordBlanks_data();
    void codeWordBlanks();
    void encryptOnAndOffClearsSwitch();
    void spanShownOnlyAfterDone();
    void moveFiles();
    void closedWithoutDone_data();
    void closedWithoutDone();
    void hints_data();
    void hints();
    void codeBoxAndDoneHaveNoHint();
    void modalAndDeletedWhenClosed();

private:
    // Gives null when the window is not exposed in time, so callers check the result before using
    // it.
    FrmOptions* open();
    static void click(QAbstractButton* button);

    std::unique_ptr<QWidget> mainWindow;
    // Both labels belong to mainWindow and are valid only from init() to cleanup().
    QLabel* lblCue = nullptr;
    QLabel* lblSpan = nullptr;
    // Turns null by itself when the dialog is deleted, which lets a test wait for that deletion.
    QPointer<FrmOptions> dialog;
};

void TestOptions::init() {
    ResetGlobals();
    gRecurse = true; // as at start-up
    mainWindow = std::make_unique<QWidget>();
    lblCue = new QLabel(QStringLiteral("before"), mainWindow.get());
    lblCue->setObjectName(QStringLiteral("LblCue"));
    lblSpan = new QLabel(QStringLiteral("Span Enabled"), mainWindow.get());
    lblSpan->setObjectName(QStringLiteral("LblSpan"));
    // Hidden explicitly, because showing the parent would otherwise show this label too and the
    // isHidden() checks would fail.
    lblSpan->hide();
    // A child counts as visible only while its parent is shown, and the span test relies on
    // lblSpan->isVisible().
    mainWindow->show();
}

void TestOptions::cleanup() {
    // Goes first, while the labels handed to the dialog still exist. If the dialog has already
    // deleted itself the pointer is null and this does nothing.
    delete dialog;
    mainWindow.reset();
}

FrmOptions* TestOptions::open() {
    // A second call in the same test only redirects the pointer; the earlier dialog is not deleted
    // here.
    dialog = new FrmOptions(lblCue, lblSpan, mainWindow.get());
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

// A click on the box's indicator, where a person clicks.
void TestOptions::click(QAbstractButton* button) {
    // The default spot, the centre, could miss: a check box reacts only on its indicator and text,
    // and these boxes can be wider than that. Six pixels in also lands on the Done button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void TestOptions::layout() {
    FrmOptions* d = open();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QString());
    QCOMPARE(d->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(d->size(), QSize(Twips(2880), Twips(3360)));
    QCOMPARE(d->pos(), QPoint(Twips(5775), Twips(1890)));

    struct Expect {
        QWidget* widget;
        const char* name;
        QString caption;
        QRect place;
    };
    // Positions are relative to the parent, so the TxtEncrypt rectangle is measured from Frame1
    // and the others from the dialog.
    const QList<Expect> controls = {
        {d->Frame1, "Frame1", d->Frame1->title(), TwipRect(360, 80, 2175, 565)},
        {d->TxtEncrypt, "TxtEncrypt", QString(), TwipRect(240, 200, 1800, 285)},
        {d->Check3, "Check3", QStringLiteral("Encrypt "), TwipRect(360, 720, 2200, 355)},
        {d->Check4, "Check4", QStringLiteral("Move Files"), TwipRect(360, 1200, 1815, 355)},
        {d->Check2, "Check2", QStringLiteral("Span Floppy Disks "), TwipRect(360, 1680, 2200, 355)},
        {d->Check1, "Check1", QStringLiteral("Exclude Subdirectories"), TwipRect(360, 2160, 2500, 355)},
        {d->CmndDone, "CmndDone", QStringLiteral("&Done"), TwipRect(1200, 2760, 615, 375)},
    };
    for (const Expect& c : controls) {
        QCOMPARE(c.widget->objectName(), QString::fromLatin1(c.name));
        QCOMPARE(c.widget->geometry(), c.place);
        // Only buttons have text() to compare here; the frame's title is checked on its own after
        // the loop.
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget))
            QCOMPARE(b->text(), c.caption);
    }
    QCOMPARE(d->Frame1->title(), QStringLiteral("Enter Code"));
    QCOMPARE(d->Frame1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(d->TxtEncrypt->parentWidget(), d->Frame1);
    QVERIFY(d->Frame1->isHidden());
    QVERIFY(!d->Check3->isChecked());
    QVERIFY(!d->Check4->isChecked());
    QVERIFY(d->TxtEncrypt->text().isEmpty());
    QCOMPARE(d->TxtEncrypt->echoMode(), QLineEdit::Password);
    QCOMPARE(d->TxtEncrypt->accessibleName(), QStringLiteral("Enter Code"));

    // Tab order: Done, Exclude, Span, Encrypt, (code box), Move.
    d->Frame1->show();
    QList<QWidget*> order{d->CmndDone};
    // The focus chain is a ring, so the walk ends on coming back to Done. Widgets that Tab passes
    // over are left out.
    for (QWidget* w = d->CmndDone->nextInFocusChain(); w != d->CmndDone; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    QCOMPARE(order,
             (QList<QWidget*>{d->CmndDone, d->Check1, d->Check2, d->Check3, d->TxtEncrypt, d->Check4}));
}

void TestOptions::loadSetsRecursionAndSpanning_data() {
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("span");
    QTest::newRow("start-up values") << true << false;
    // The reverse of the first row in both columns, so a box that ignored its variable would fail
    // one of the two.
    QTest::newRow("both changed") << false << true;
}

void TestOptions::loadSetsRecursionAndSpanning() {
    QFETCH(bool, recurse);
    QFETCH(bool, span);
    gRecurse = recurse;
    gSpan = span;
    FrmOptions* d = open();
    QVERIFY(d);
    // Check1 excludes subdirectories, so it is the inverse of gRecurse: with true the box starts
    // clear, one click gives false and the next gives true again.
    QCOMPARE(d->Check1->isChecked(), !recurse);
    QCOMPARE(d->Check2->isChecked(), span);

    // The clicks change the variables at once, before Done.
    click(d->Check1);
    QCOMPARE(gRecurse, !recurse);
    click(d->Check2);
    QCOMPARE(gSpan, !span);
    click(d->Check1);
    QCOMPARE(gRecurse, recurse);
}

void TestOptions::untouchedKeepsEverything() {
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->CmndDone);
    QVERIFY(gRecurse);
    QVERIFY(!gSpan);
    QCOMPARE(gPassSwitch, QString());
    QCOMPARE(gMoveSwitch, QString());
    QVERIFY(lblSpan->isHidden());
}

void TestOptions::encryptWithEmptyCode() {
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->Check3);
    QVERIFY(d->Frame1->isVisible());
    click(d->CmndDone);
    // The switch is "-s", the empty code word and a closing blank, which keeps it distinct from
    // the empty string that means no encryption.
    QVERIFY(gPassSwitch == QStringLiteral("-s "));
}

void TestOptions::codeWordBlanks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "tiger"
                           << "-stiger ";
    QTest::newRow("trailing blanks") << "tiger   "
                                     << "-stiger ";
    QTest::newRow("leading blanks") << "  tiger"
                                    << "-s  tiger ";
    // Only blanks at the end are dropped: " ti ger  " keeps its first and middle blank, and the
    // single blank after "ger" is the one that closes every switch.
    QTest::newRow("blanks inside kept") << " ti ger  "
                                        << "-s ti ger ";
}

void TestOptions::codeWordBlanks() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FrmOptions* d = open();
    QVERIFY(d);
    // A widget has keyboard focus only in the active window; without this focusWidget() could be
    // null.
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    click(d->Check3);
    // The code box has the focus, so typing goes straight into it.
    QTRY_VERIFY(d->TxtEncrypt->hasFocus());
    // Sent to whatever has the focus rather than to TxtEncrypt directly, so the test also proves
    // that ticking Check3 moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QVERIFY(d->TxtEncrypt->text() == typed);
    QVERIFY(d->TxtEncrypt->displayText() != typed); // masked
    click(d->CmndDone);
    // Compared without QCOMPARE so that no code word reaches the test output.
    QVERIFY(gPassSwitch == expected);
}

void TestOptions::encryptOnAndOffClearsSwitch() {
    // Starts from a filled switch, so that an empty one later shows it was cleared and not merely
    // never set.
    gPassSwitch = QStringLiteral("-searlier ");
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->Check3);
    QVERIFY(d->Frame1->isVisible());
    QTest::keyClicks(d->TxtEncrypt, QStringLiteral("tiger"));
    click(d->Check3);
    QVERIFY(d->Frame1->isHidden());
    QVERIFY(!d->Check3->isChecked());
    QVERIFY(gPassSwitch.isEmpty()); // cleared at the click
    click(d->CmndDone);
    // Done must not build a switch from the word typed before encryption was turned off.
    QVERIFY(gPassSwitch.isEmpty());
}

void TestOptions::spanShownOnlyAfterDone() {
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->Check2);
    QVERIFY(gSpan);
    // The variable has already changed, but the label in the main window waits for Done.
    QVERIFY(lblSpan->isHidden());
    click(d->CmndDone);
    QVERIFY(lblSpan->isVisible());
    QCOMPARE(lblSpan->text(), QStringLiteral("Span Enabled"));

    // Turned off at the next opening: hidden again at Done.
    d = open();
    QVERIFY(d);
    // The new dialog takes its state from gSpan, which the first one left true.
    QVERIFY(d->Check2->isChecked());
    click(d->Check2);
    QVERIFY(!gSpan);
    QVERIFY(lblSpan->isVisible());
    click(d->CmndDone);
    QVERIFY(lblSpan->isHidden());
}

void TestOptions::moveFiles() {
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->Check4);
    click(d->CmndDone);
    QCOMPARE(gMoveSwitch, QStringLiteral("-m "));

    // Not restored at the next opening: Done without it clears the switch.
    d = open();
    QVERIFY(d);
    // Unlike Check2, which is loaded from gSpan, this box starts clear even though gMoveSwitch is
    // still set.
    QVERIFY(!d->Check4->isChecked());
    click(d->CmndDone);
    QCOMPARE(gMoveSwitch, QString());
}

void TestOptions::closedWithoutDone_data() {
    QTest::addColumn<bool>("byClose");
    QTest::newRow("Unload") << false;
    QTest::newRow("close, as the main window does on resize") << true;
}

void TestOptions::closedWithoutDone() {
    QFETCH(bool, byClose);
    // Switches left from an earlier visit, which closing without Done has to leave as they are.
    gPassSwitch = QStringLiteral("-searlier ");
    gMoveSwitch = QStringLiteral("-m ");
    FrmOptions* d = open();
    QVERIFY(d);
    click(d->Check1);
    click(d->Check2);
    click(d->Check4);
    if (byClose)
        d->close();
    else
        d->Unload();
    // Deletion may wait for the event loop, so this keeps it running until the pointer is null.
    // From here on d must not be used.
    QTRY_VERIFY(dialog.isNull());
    // There is no undo: the clicks on Check1 and Check2 stay in force although Done was not
    // pressed.
    QVERIFY(!gRecurse);
    QVERIFY(gSpan);
    QVERIFY(gPassSwitch == QStringLiteral("-searlier "));
    QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
    // With gSpan true, Done would have shown this label.
    QVERIFY(lblSpan->isHidden());
}

void TestOptions::hints_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("form") << "FrmOptions"
                          << "Select options, click DONE when finished.";
    QTest::newRow("Check1") << "Check1"
                            << "Subdirectories, if present will not be archived.";
    QTest::newRow("Check2") << "Check2"
                            << "Zipfile can be spanned on multiple floppy disks, no archive to fixed disk.";
    QTest::newRow("Check3") << "Check3"
                            << "Use zip file encryption.";
    QTest::newRow("Check4") << "Check4"
                            << "Archive selected files, and then delete.";
    QTest::newRow("Frame1") << "Frame1"
                            << "Type desired encryption code word.";
}

void TestOptions::hints() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    FrmOptions* d = open();
    QVERIFY(d);
    // The frame is hidden until encryption is ticked; shown directly, it can receive the mouse
    // without a click on Check3.
    d->Frame1->show();
    // findChild() searches only below the dialog, so the dialog itself needs its own case.
    QWidget* target = control == QLatin1String("FrmOptions") ? d : d->findChild<QWidget*>(control);
    QVERIFY(target);
    // A spot on the control that no child covers: the form's corner, the frame's edge.
    const QPoint spot = target == d ? QPoint(3, 3) : QPoint(4, target->height() - 3);
    QTest::mouseMove(target, spot);
    // The label starts as "before", so a match can only come from the mouse move.
    QTRY_COMPARE(lblCue->text(), hint);
}

void TestOptions::codeBoxAndDoneHaveNoHint() {
    FrmOptions* d = open();
    QVERIFY(d);
    d->Frame1->show();
    // Puts a known hint in the label first, so that a change made by either of the next two moves
    // would be noticed.
    QTest::mouseMove(d->Check3, QPoint(4, 4));
    QTRY_COMPARE(lblCue->text(), QStringLiteral("Use zip file encryption."));
    QTest::mouseMove(d->TxtEncrypt, QPoint(5, 5));
    QTest::mouseMove(d->CmndDone, QPoint(5, 5));
    // No change is expected, so there is no condition to wait for; a short fixed wait lets pending
    // events arrive.
    QTest::qWait(20);
    QCOMPARE(lblCue->text(), QStringLiteral("Use zip file encryption."));
}

void TestOptions::modalAndDeletedWhenClosed() {
    dialog = new FrmOptions(lblCue, lblSpan, mainWindow.get());
    QPointer<FrmOptions> watched = dialog;
    // Must be queued before exec(), which does not return until the dialog closes; the timer then
    // fires inside its event loop.
    QTimer::singleShot(0, this, [watched] {
        if (watched) {
            QVERIFY(watched->isModal());
            click(watched->Check4);
            click(watched->CmndDone);
        }
    });
    const int result = dialog->exec();
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
    // The test never deletes the dialog itself, so a null pointer here shows that closing it did.
    QTRY_VERIFY(watched.isNull());
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
