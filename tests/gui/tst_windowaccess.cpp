// SPDX-License-Identifier: GPL-3.0-or-later
// The real windows as the keyboard and assistive technology (Qt's accessible
// interfaces, which AT-SPI serves) reach them: the archive panel's wild-card
// choice, and the name and description of every window and dialog.

#include "GuiFixture.h"

#include "forms/ABOUT.h"
#include "forms/CONFIG.h"
#include "forms/DECRYPT.h"
#include "forms/OPTION.h"
#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "modules/Paths.h"
#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/HelpWindow.h"
#include "state/WorkFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The main window in archive mode, its lists in a directory of two files.
struct ArchiveMode : GuiFixture {
    // A failed QVERIFY or QCOMPARE returns from the constructor only, not from the test that
    // builds the object. The rest of the set-up is then skipped and ready stays false, which is
    // why each test checks it first.
    ArchiveMode() {
        writeFile(QStringLiteral("files/a.txt"), "a");
        writeFile(QStringLiteral("files/b.bin"), "b");
        dir = path(QStringLiteral("files"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The box can report hasFocus() only in the active window, so the window is activated
        // before any test works with focus.
        w.activateWindow();
        QTest::mouseClick(w.DBArchive, Qt::LeftButton);
        QCOMPARE(w.DirSel->setPath(dir), PathError::None);
        QVERIFY(w.TxtWildCard->isVisible() && w.TxtWildCard->isEnabled());
        ready = true;
    }
    ~ArchiveMode() { w.close(); }

    // Looked up anew on each call. Qt keeps the interface and owns it, so callers must not delete
    // it.
    QAccessibleInterface* box() const { return QAccessible::queryAccessibleInterface(w.TxtWildCard); }
    void verifyChosen(const QString& pattern) const {
        QCOMPARE(gFileSpec, dir + QLatin1Char('/') + pattern);
        QVERIFY(w.Im[0]->isVisible());
        QCOMPARE(w.SelArcFiles->text(), PathCaption(gFileSpec));
    }

    QString dir;
    // Built after the GuiFixture base and destroyed before it, so the window lives wholly within
    // the fixture.
    MainFrm w;
    // Set by the constructor's last statement, so true means that every check before it passed.
    bool ready = false;
};

} // namespace

class TestWindowAccess : public QObject {
    Q_OBJECT
private slots:
    // The wild cards are chosen alike by the mouse, the keyboard and assistive
    // technology; the pattern chosen is the one the box shows.
    void wildCardsChosenEveryWay_data() {
        // The value of how picks the branch in the test, and one that no branch knows ends in the
        // paste branch. The pattern is both what gets entered and what is expected. Rows that
        // enter nothing expect "*.*", the text the box starts with.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("mouse click") << "click"
                                     << "*.*";
        QTest::newRow("Enter in the box") << "enter"
                                          << "*.*";
        QTest::newRow("typing a pattern") << "type"
                                          << "*.txt";
        QTest::newRow("pasting a pattern") << "paste"
                                           << "*.bin";
        QTest::newRow("assistive SetFocus") << "focus action"
                                            << "*.*";
        QTest::newRow("assistive text") << "set text"
                                        << "b.*";
    }
    void wildCardsChosenEveryWay() {
        QFETCH(QString, how);
        QFETCH(QString, pattern);
        ArchiveMode fx;
        QVERIFY(fx.ready);
        QLineEdit* box = fx.w.TxtWildCard;
        if (how == "click") {
            QTest::mouseClick(box, Qt::LeftButton);
        } else if (how == "focus action") {
            QVERIFY(fx.box()->actionInterface());
            // Unlike focus arriving by Tab, which must choose nothing, this action has to choose
            // the pattern as a click does.
            fx.box()->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
            QVERIFY(box->hasFocus());
        } else if (how == "set text") {
            QVERIFY(fx.box()->editableTextInterface());
            // Replaces the whole text, from 0 up to its length; for "*.*" that is the range 0 to
            // 3.
            fx.box()->editableTextInterface()->replaceText(0, int(box->text().size()), pattern);
        } else {
            // Reached by Tab, the box chooses nothing until it is used.
            box->setFocus(Qt::TabFocusReason);
            // Both signs of a choice must still be absent here. Otherwise the checks at the end
            // could pass on a choice made by the focus alone.
            QVERIFY(gFileSpec.isEmpty() && fx.w.Im[0]->isHidden());
            if (how == "enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                // Selects the old text, so that what is typed or pasted replaces it instead of
                // being inserted into it.
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                if (how == "type") {
                    // The keys arrive one by one, so the box passes through "*", "*." and "*.t" on
                    // the way; the checks look at the pattern once it is complete.
                    QTest::keyClicks(box, pattern);
                } else {
                    QApplication::clipboard()->setText(pattern);
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                }
            }
        }
        QCOMPARE(box->text(), pattern);
        // The box's own text was checked just before; this checks that the program took the same
        // pattern over.
        fx.verifyChosen(pattern);
    }

    // Tab on its way to OK only passes through the box: a chosen file stays
    // the choice.
    void tabKeepsTheChosenFile() {
        ArchiveMode fx;
        QVERIFY(fx.ready);
        FileListBox* files = fx.w.FileSelArc;
        const QList<QListWidgetItem*> a = files->findItems(QStringLiteral("a.txt"), Qt::MatchExactly);
        QCOMPARE(a.size(), 1);
        // The click goes to the viewport because visualItemRect() gives viewport coordinates. The
        // size check above protects a[0].
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(a[0]).center());
        // A file picked in the list is passed on through the list file, so gFileSpec is "@" and
        // its name instead of a path with a wild card.
        QCOMPARE(gFileSpec, QStringLiteral("@") + kTempList);
        QTest::keyClick(files, Qt::Key_Tab);
        // Shows that Tab did reach the box; without this the two checks below would prove nothing
        // about passing through it.
        QCOMPARE(QApplication::focusWidget(), fx.w.TxtWildCard);
        QCOMPARE(gFileSpec, QStringLiteral("@") + kTempList);
        QCOMPARE(fx.w.SelArcFiles->text(), PathCaption(fx.dir + QStringLiteral("/a.txt")));
    }

    // Every window and dialog is named by its title, or by what it is where
    // it has no title, and says what it is for.
    void windowNamesAndDescriptions_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("main window") << "MainFrm"
                                     << "MORDANE";
        QTest::newRow("main window, archiving") << "MainFrm archiving"
                                                << "ARCHIVING";
        QTest::newRow("options") << "FrmOptions"
                                 << "Archive Options";
        QTest::newRow("code word") << "FrmDecrypt"
                                   << "Decryption Code";
        QTest::newRow("tool directory") << "FrmConfigure"
                                        << "CONFIGURE";
        QTest::newRow("Quick Unzip") << "FrmQuick"
                                     << "Quick Unzip";
        QTest::newRow("About") << "FrmAbout"
                               << "About";
        QTest::newRow("help") << "HelpWindow"
                              << "Mordane Help";
        // This window takes its title from the caller: the test hands the name column to the
        // constructor.
        QTest::newRow("console") << "ConsoleWindow"
                                 << "/bin/pkzip /out/a.zip -rp @temp.lst";
    }
    void windowNamesAndDescriptions() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        GuiFixture fx;
        // Built for every row, since the dialogs take it as their parent and FrmOptions takes two
        // of its members as well.
        MainFrm main;
        // Declared after main, so a dialog is destroyed before its parent. It then leaves the
        // parent's list of children and is not deleted twice.
        std::unique_ptr<QWidget> own;
        QWidget* shown = &main;
        if (window == "MainFrm archiving")
            main.DBArchive_Click();
        else if (window == "FrmOptions")
            own = std::make_unique<FrmOptions>(main.LblCue, main.LblSpan, &main);
        else if (window == "FrmDecrypt")
            own = std::make_unique<FrmDecrypt>(&main);
        else if (window == "FrmConfigure")
            own = std::make_unique<FrmConfigure>(&main);
        else if (window == "FrmQuick")
            own = std::make_unique<FrmQuick>(&main);
        else if (window == "FrmAbout")
            own = std::make_unique<FrmAbout>(&main);
        else if (window == "HelpWindow")
            own = std::make_unique<HelpWindow>(&main);
        else if (window == "ConsoleWindow")
            own = std::make_unique<ConsoleWindow>(name);
        if (own) {
            // The pointer in own is to be the window's single owner; with the attribute set, the
            // close() at the end would ask for a deletion too.
            own->setAttribute(Qt::WA_DeleteOnClose, false);
            shown = own.get();
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(shown);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), name);
        const QString description = face->text(QAccessible::Description);
        // The length alone would not do: the console's name has 35 characters, so a title repeated
        // as the description would pass without the second condition.
        QVERIFY2(description.size() > 20 && description != name, qPrintable(description));
        shown->close();
    }
};

QTEST_MAIN(TestWindowAccess)
#include "tst_windowaccess.moc"
