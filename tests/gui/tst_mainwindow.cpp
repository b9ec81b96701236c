// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the mode switch, the OK dispatcher, the file
// area and shutdown, driven through its real controls.

#include "GuiFixture.h"

#include "forms/CONFIG.h"
#include "forms/OPTION.h"
#include "forms/ZIPFRM.h"
#include "modules/WinUtil.h"
#include "modules/ZipEntries.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "platform/ToolRunner.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A line in the contents view, as the listing of an archive leaves it.
void AppendMember(MainFrm& w) {
    // One hand-made entry is enough, since the tests that use it ask whether the view's count is
    // still 1 or has fallen to 0. No archive has to exist on disk for that.
    ZipEntries member;
    member.append("member", false, 0, 0, 0);
    w.LstView->appendEntries(member);
}

// Compared as a whole with the box shown at start-up, so a change of wording in the window must be
// made here too. The two literals join into one string, and the blank between "the" and
// "directory" is the last character of the first one.
const QString kFirstRunText = QStringLiteral("The first time that you use MORDANE, you must designate the "
                                             "directory that your PKZIP files are located.");

// A runner whose tool never ends: what the window sees while a tool runs. In
// force while it lives.
class BusyRunner : public ToolRunner {
public:
    // The scope member is already constructed when this body runs, so the runner can register
    // itself through it. The registration is tied to the scope, which is destroyed together with
    // the runner.
    BusyRunner() { scope.SetToolRunner(this); }
    // Returns an empty outcome at once. The interface asks for this method, but the test that uses
    // the class expects the window to be held back by busy() before a tool is started.
    ToolOutcome runAndWait(const CommandLine&, int) override { return {}; }
    bool busy() const override { return true; }

private:
    ServicesScope scope;
};

// Calls the handler directly, so it works on a window that has not been shown. A name that matches
// none of the four, the empty one included, does nothing; the "no mode" row of
// okWithoutToolDirectory relies on that.
void Press(MainFrm& w, const QString& button) {
    if (button == "DBArchive")
        w.DBArchive_Click();
    else if (button == "DBUnarchive")
        w.DBUnarchive_Click();
    else if (button == "DBSelf")
        w.DBSelf_Click();
    else if (button == "DBComment")
        w.DBComment_Click();
}

// Asks isHidden() and not isVisible(), because the children of a window that is not shown yet are
// never visible, while isHidden() already tells what the form has put away. The fixed order Frame1
// to Frame6 lets callers compare the result with a plain list.
QStringList VisibleFrames(const MainFrm& w) {
    QStringList shown;
    for (QFrame* f : {w.Frame1, w.Frame2, w.Frame3, w.Frame4, w.Frame5, w.Frame6}) {
        if (!f->isHidden())
            shown << f->objectName();
    }
    return shown;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its GuiFixture before its MainFrm, so the window is
// destroyed first and the fixture's directory, recorded messages and services outlast it. Keep
// that order in new tests.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirFormNames() {
        GuiFixture fx;
        MainFrm w;
        // The controls are looked up by object name because the table rows below and the hint
        // table find them the same way. A renamed control therefore fails here with its name as
        // the message.
        for (const char* name : {"DBArchive", "DBUnarchive",     "DBSelf",      "DBComment",  "DBExit",
                                 "LblCue",    "CmndOK",          "Frame1",      "Frame6",     "DriveSel",
                                 "DirSel",    "FileSel",         "FileSelArc",  "LstView",    "LstAlt",
                                 "ZipOpt",    "UnArcDestDirOpt", "SelfDestDir", "TxtComment", "Line1"})
            QVERIFY2(w.findChild<QWidget*>(name), name);
        QCOMPARE(w.LblCaption[5]->objectName(), QStringLiteral("LblCaption(5)"));
        QCOMPARE(w.LblCaption[5]->text(), QStringLiteral("MORDANE"));
        // The caption array has a gap: index 14 holds no label. Code that walks LblCaption must
        // test each pointer before using it.
        QVERIFY(!w.LblCaption[14]);
        // Comparing the pointers proves that the name with the index in brackets and the array
        // element are the same widget, which a check of the text alone would not.
        QCOMPARE(w.findChild<QLabel*>("Im(3)"), w.Im[3]);
        QCOMPARE(w.Im[3]->accessibleName(), QStringLiteral("step 3 done"));
        QCOMPARE(w.findChild<QAction*>("mnuAddOnItem(2)"), w.mnuAddOnItem[2]);
        QCOMPARE(w.DirSel->accessibleName(), QStringLiteral("Directory Select"));
        QCOMPARE(w.ZipFileName->accessibleName(), QStringLiteral("ENTER ZIP FILE NAME"));
        QCOMPARE(w.UnZipFile->accessibleDescription(), QStringLiteral("UnZipFile"));

        // At start only the title panel shows; the contents view lies over the file lists.
        QCOMPARE(VisibleFrames(w), QStringList{"Frame1"});
        QVERIFY(w.LblSpan->isHidden() && w.CmndAdv->isHidden() && w.CmndDecrypt->isHidden());
        QCOMPARE(w.windowTitle(), QStringLiteral("MORDANE"));
        // Expected positions are written in twips and converted by TwipRect before they are
        // compared with the widget's pixels. The rectangle of LstView below is the narrow one that
        // unzipNarrowsTheWidenedView expects to come back.
        QCOMPARE(w.DBArchive->geometry(), TwipRect(0, 0, 1000, 900));
        QCOMPARE(w.Frame2->geometry(), TwipRect(120, 3600, 9350, 2600));
        QCOMPARE(w.LstView->geometry(), TwipRect(7200, 480, 1815, 1790));
        QCOMPARE(w.centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 128));
        QCOMPARE(w.LblCue->palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(w.LblCaption[6]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // pointSizeF() keeps the fraction. The integer pointSize() could not tell 13.5 or 9.75
        // from a neighbouring whole size.
        QCOMPARE(w.LblCaption[6]->font().pointSizeF(), 13.5);
        QCOMPARE(w.DestDsp->font().pointSizeF(), 12.0);
        QCOMPARE(w.LblCaption[9]->font().pointSizeF(), 9.75);
    }

    void menusInTheirOrder() {
        GuiFixture fx;
        MainFrm w;
        QStringList file;
        // Each action becomes one string, "-name" for a separator and "name:text" for a command,
        // so a single list comparison covers order, kind and caption. The five recent entries have
        // no text yet and so end in the colon.
        for (QAction* a : w.mnufile->actions())
            file << (a->isSeparator() ? "-" + a->objectName() : a->objectName() + ":" + a->text());
        QCOMPARE(file, (QStringList{"mnuAddOnItem(0):", "mnuAddOnItem(1):", "mnuAddOnItem(2):",
                                    "mnuAddOnItem(3):", "mnuAddOnItem(4):", "-mnuspace", "mnuabout:&About",
                                    "-mnuspace1", "mnuexit:&Exit"}));
        // The five slots for recent archives exist from the start and stay invisible until a
        // setting or a newly used archive fills them.
        for (QAction* item : w.mnuAddOnItem)
            QVERIFY(!item->isVisible());
        const QList<QAction*> bar = w.menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
        QCOMPARE(bar[1]->text(), QStringLiteral("&Setup"));
        QCOMPARE(bar[2], w.mnuhelp); // a command on the bar itself, no menu
        QVERIFY(!w.mnuhelp->menu());
        QCOMPARE(w.mnuhelp->text(), QStringLiteral("&ReadMe"));
        // The list holds the action pointers themselves, so this checks both the order and that
        // Setup has no further entry.
        QCOMPARE(w.mnusetup->actions(), (QList<QAction*>{w.mnuquick, w.configmnu}));
        QCOMPARE(w.configmnu->text(), QStringLiteral("&Pkzip Directory"));
    }

    void firstRunWithoutSettings() {
        GuiFixture fx;
        MainFrm w;
        // The empty argument stands for a start without an archive on the command line. No
        // settings were written, yet loading still succeeds: the missing directory leads to a
        // message and the mode ModeNoPkzipDir, not to a refused start.
        QVERIFY(w.Form_Load(QString()));
        QCOMPARE(fx.messages.texts(), QStringList{kFirstRunText});
        QCOMPARE(gMode, int(ModeNoPkzipDir));
        // Loading makes the program directory the current one. The expected path is made canonical
        // because currentPath() may report a temporary directory with its symbolic links resolved.
        QCOMPARE(QDir::currentPath(), QDir(fx.programDir.path()).canonicalPath());
        // Loading also creates comment.bat in the program directory, with nothing in it.
        QVERIFY(QFileInfo::exists(fx.path("comment.bat")));
        QCOMPARE(QFileInfo(fx.path("comment.bat")).size(), 0);
        QVERIFY(gRecurse);
        QCOMPARE(w.HelpFile, QStringLiteral("mordane.hlp"));
        QCOMPARE(w.pos(), QPoint(0, 0));

        // The dialog opens when the window becomes active, once however often that happens.
        w.show();
        w.activateWindow();
        // Activation arrives through the event loop, so the dialog is polled for and not expected
        // right after activateWindow().
        QTRY_VERIFY(w.configureDialog());
        FrmConfigure* dialog = w.configureDialog();
        QVERIFY(dialog->isVisible());
        // The dialog is modeless; what holds the user back is that the main window is disabled
        // while it is open. Both halves are checked, since either one alone would behave
        // differently.
        QVERIFY(!dialog->isModal());
        QVERIFY(!w.isEnabled());
        // Stands for a second activation of the window. It must find the open dialog and return
        // without making another.
        w.Form_Activate();
        QCOMPARE(w.configureDialog(), dialog);
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            open += qobject_cast<FrmConfigure*>(top) && top->isVisible();
        QCOMPARE(open, 1);
        QCOMPARE(fx.messages.boxes.size(), 1); // the first-run message was shown once
        w.close();
    }

    void validSettingsOpenNoDialog() {
        GuiFixture fx;
        // The program directory serves as the PKZIP directory here because it surely exists. With
        // it accepted, loading leaves the mode at ModeNone, and the activation below has no reason
        // to open the dialog.
        fx.writeSettings(fx.programDir.path());
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        QVERIFY(fx.messages.boxes.isEmpty());
        QCOMPARE(gMode, int(ModeNone));
        QCOMPARE(gPkzipDir, fx.programDir.path());
        w.Form_Activate();
        QVERIFY(!w.configureDialog());
    }

    void secondCopyIsRefused() {
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        // Plays the copy that is already running. It is made for the same program directory and
        // has to live until Form_Load has been called, or the window would find itself the first.
        SingleInstance running(fx.programDir.path());
        QVERIFY(running.isFirst());
        MainFrm w;
        QVERIFY(!w.Form_Load(QString()));
        QCOMPARE(fx.messages.texts(), QStringList{"Mordane already running."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        QVERIFY(fx.ctl3d.calls.isEmpty()); // it ended before anything else
        QVERIFY(!w.isVisible());
    }

    // A long path shows the file name whole, or with its middle cut when even the
    // name is too long; the label's tool tip is the whole path.
    void longArchivePathKeepsTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Both rows are consistent with a limit of 26 characters, the one other tests pass to
        // ShortenPath. "/.../2026/backup.zip" has 20; adding "Quarterly reports/" would make it
        // 38, so that directory gives way to the dots.
        QTest::newRow("name fits") << "backup.zip"
                                   << "/.../2026/backup.zip  selected";
        // The name alone has 31 characters, more than 26, so its middle goes: "/.../" is 5,
        // "quarterly" 9, "..." 3 and "final.zip" 9, which makes 26 exactly.
        QTest::newRow("name cut in the middle") << "quarterly-report-2026-final.zip"
                                                << "/.../quarterly...final.zip  selected";
    }
    void longArchivePathKeepsTheName() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        const QString zip = fx.path("Documents/Quarterly reports/2026/" + name);
        fx.writeFile("member.txt", "text\n");
        // The directories have to exist before the tool is asked to write the archive into them.
        QVERIFY(QDir().mkpath(QFileInfo(zip).path()));
        // Loading with a path opens that archive, so a real one is built with the pkzip tool. The
        // exit code is checked here to tell a failed preparation from a failure of the window.
        QCOMPARE(harness::Run(harness::Tool("pkzip"), {zip, fx.path("member.txt")}).exitCode, 0);
        MainFrm w;
        // A path given at start takes the window straight to the unarchive mode, without a press
        // of its button.
        QVERIFY(w.Form_Load(zip));
        QCOMPARE(w.windowTitle(), QStringLiteral("UNARCHIVING"));
        QCOMPARE(w.UnZipFile->text(), caption);
        // The label shows a shortened path, so the tool tip is the place where the whole one can
        // still be read.
        QCOMPARE(w.UnZipFile->toolTip(), zip);
        QCOMPARE(w.UnArcDestDir->toolTip(), gDestDir);
        // A new job leaves no tool tip of the old path behind.
        w.DBUnarchive_Click();
        QVERIFY(w.UnZipFile->toolTip().isEmpty());
        QVERIFY(w.UnArcDestDir->toolTip().isEmpty());
    }

    void recentItemsShowOnlyFilledEntries() {
        GuiFixture fx;
        // Entries 0 and 3 are filled, the others empty. The window keeps each entry in its own
        // slot and does not close the gaps, hence the two visible names (0) and (3) below.
        fx.writeSettings(fx.programDir.path(),
                         {"12/21/96  /arc/ONE.ZIP", "", "", "12/20/96  /arc/FOUR.ZIP", ""});
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        QStringList visible;
        for (QAction* item : w.mnuAddOnItem) {
            if (item->isVisible())
                visible << item->objectName() + "=" + item->text();
        }
        QCOMPARE(visible, (QStringList{"mnuAddOnItem(0)=12/21/96  /arc/ONE.ZIP",
                                       "mnuAddOnItem(3)=12/20/96  /arc/FOUR.ZIP"}));

        // A new archive reaches the menu through the same window.
        {
            // The date becomes part of the new entry, so the clock is fixed to 22 December 1996
            // for this block. The scope ends with the block.
            ServicesScope services;
            services.SetToday([] { return QDate(1996, 12, 22); });
            AddRecentZip("/arc/NEW.ZIP");
        }
        QCOMPARE(w.mnuAddOnItem[0]->text(), RecentEntry("/arc/NEW.ZIP", QDate(1996, 12, 22)));
        // The new archive takes slot 0 and the older ones move down by one: ONE goes from 0 to 1,
        // FOUR from 3 to 4, and the empty entry that was last drops out. The gaps move too, so
        // slot 2 stays invisible.
        QCOMPARE(w.mnuAddOnItem[1]->text(), QStringLiteral("12/21/96  /arc/ONE.ZIP"));
        QVERIFY(w.mnuAddOnItem[1]->isVisible());
        QVERIFY(w.mnuAddOnItem[4]->isVisible());
        QVERIFY(!w.mnuAddOnItem[2]->isVisible());
    }

    void ctl3dCalls_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("removedWhileRunning");
        QTest::addColumn<QStringList>("atLoad");
        QTest::addColumn<QStringList>("atUnload");
        const QStringList registered{"Ctl3dRegister", "Ctl3dAutoSubclass"};
        QTest::newRow("library present") << true << false << registered << QStringList{"Ctl3dUnregister"};
        QTest::newRow("library absent") << false << false << QStringList{} << QStringList{};
        // The library is there at load and gone at unload. No Ctl3dUnregister is expected then, so
        // its presence has to be looked up again at unload and not remembered from the start.
        QTest::newRow("removed while running") << true << true << registered << QStringList{};
    }
    void ctl3dCalls() {
        QFETCH(bool, present);
        QFETCH(bool, removedWhileRunning);
        QFETCH(QStringList, atLoad);
        QFETCH(QStringList, atUnload);
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        // Plain text is enough, because the fixture records the calls and the presence of the file
        // is what decides whether they are made.
        if (present)
            fx.writeFile("CTL3D.DLL", "3-D controls stand-in\n");
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        QCOMPARE(fx.ctl3d.functions(), atLoad);
        // Each recorded call must carry the program's own module handle. In the row without the
        // library the list is empty and the loop checks nothing.
        for (const Ctl3dCall& call : fx.ctl3d.calls)
            QCOMPARE(call.module, GetModuleHandle());
        // Dropping the calls made at load leaves just those of the unload for the last comparison.
        fx.ctl3d.calls.clear();
        if (removedWhileRunning)
            QFile::remove(fx.path("CTL3D.DLL"));
        // The window is shown first so that being invisible afterwards proves that the exit button
        // closed it.
        w.show();
        w.DBExit_Click();
        QVERIFY(!w.isVisible());
        QCOMPARE(fx.ctl3d.functions(), atUnload);
    }

    void modeSwitch_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("caption4"); // empty: hidden
        QTest::addColumn<QString>("shownList");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("fileSelArcEnabled");
        QTest::addColumn<bool>("wildCards");
        QTest::addColumn<bool>("contentsView");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("decrypt");
        // The modes are written as the numbers 1, 2, 3 and 5 and compared with gMode, so these
        // rows also pin the values of the constants. Renumbering the modes fails here.
        QTest::newRow("Zip") << "DBArchive" << 1 << "ARCHIVING" << QStringList{"Frame2", "Frame3"}
                             << "Wild Cards"
                             << "FileSelArc"
                             << "*.*" << true << true << false << true << false;
        QTest::newRow("UnZip") << "DBUnarchive" << 2 << "UNARCHIVING" << QStringList{"Frame2", "Frame4"}
                               << "File Contents"
                               << "FileSel"
                               << "*.zip" << false << false << true << false << true;
        QTest::newRow("SelfZip") << "DBSelf" << 3 << "MAKING SELF EXTRACTOR"
                                 << QStringList{"Frame2", "Frame5"} << ""
                                 << "FileSel"
                                 << "*.zip" << false << false << false << false << false;
        // FileSelArc is hidden in this mode but still enabled, while in the two rows before it is
        // hidden and disabled. Its enabled state therefore has a column of its own.
        QTest::newRow("Comment") << "DBComment" << 5 << "COMMENT EDITOR" << QStringList{"Frame2", "Frame6"}
                                 << ""
                                 << "FileSel"
                                 << "*.zip" << true << false << false << false << false;
    }
    void modeSwitch() {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QStringList, frames);
        QFETCH(QString, caption4);
        QFETCH(QString, shownList);
        QFETCH(QString, pattern);
        QFETCH(bool, fileSelArcEnabled);
        QFETCH(bool, wildCards);
        QFETCH(bool, contentsView);
        QFETCH(bool, advanced);
        QFETCH(bool, decrypt);
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        // One archive with a capital extension and one other file: the "*.zip" pattern must list
        // exactly the first, which also shows that matching ignores case.
        fx.writeFile("DATA.ZIP");
        fx.writeFile("notes.txt");
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        w.DirSel->setPath(fx.programDir.path());
        w.show();
        // Start from another mode so that every row shows what its button changes.
        w.DBComment_Click();
        w.DBUnarchive_Click();
        w.DBArchive_Click();
        // A real click needs the window shown, which was done above. The modes visited before it
        // were entered through the handlers.
        QTest::mouseClick(w.findChild<DBPush*>(button), Qt::LeftButton);

        QCOMPARE(gMode, mode);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(VisibleFrames(w), frames);
        QCOMPARE(!w.LblCaption[4]->isHidden(), !caption4.isEmpty());
        if (!caption4.isEmpty())
            QCOMPARE(w.LblCaption[4]->text(), caption4);
        // Two file lists share the area, one for choosing archives and one for choosing files to
        // pack. Exactly one may be shown, so the row names it and the other is checked to be
        // hidden.
        FileListBox* shown = shownList == "FileSel" ? w.FileSel : w.FileSelArc;
        FileListBox* other = shownList == "FileSel" ? w.FileSelArc : w.FileSel;
        QVERIFY(!shown->isHidden());
        QVERIFY(shown->isEnabled());
        QVERIFY(other->isHidden());
        QCOMPARE(shown->pattern(), pattern);
        QCOMPARE(w.FileSelArc->isEnabled(), fileSelArcEnabled);
        // The count is compared only where the pattern is "*.zip", and there it is 1 for DATA.ZIP.
        // With "*.*" both sides become 0, because the directory also holds files whose number this
        // test does not fix.
        QCOMPARE(pattern == "*.zip" ? shown->count() : 0, pattern == "*.zip" ? 1 : 0);
        QCOMPARE(!w.TxtWildCard->isHidden(), wildCards);
        QCOMPARE(!w.LstView->isHidden(), contentsView);
        QCOMPARE(!w.CmndExpand->isHidden(), contentsView);
        QVERIFY(!w.CmndOK->isHidden());
        QCOMPARE(!w.CmndAdv->isHidden(), advanced);
        QCOMPARE(!w.CmndDecrypt->isHidden(), decrypt);
        QVERIFY(w.LblSpan->isHidden());
        QVERIFY(!w.PartialExtract);
        if (button == "DBArchive")
            QVERIFY(w.ZipOpt->isChecked());
        if (button == "DBUnarchive")
            QVERIFY(w.UnZipOpt->isChecked());
        // The first option of the self-extractor panel is selected in whichever mode, so that
        // panel starts at its first step when it is opened.
        QVERIFY(w.SelfZipOpt->isChecked());
        QVERIFY(!w.SelfDestDirOpt->isChecked());
        w.close();
    }

    void spanLabelOnlyInTheArchiveMode() {
        GuiFixture fx;
        MainFrm w;
        // Set directly, without loading settings. The label follows this flag in the archive mode,
        // and the self-extractor button hides it although the test has not reset the flag.
        gSpan = true;
        w.DBArchive_Click();
        QVERIFY(!w.LblSpan->isHidden());
        w.DBSelf_Click();
        QVERIFY(w.LblSpan->isHidden());
    }

    void jobButtonsStartAfresh_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Zip") << "DBArchive";
        QTest::newRow("UnZip") << "DBUnarchive";
        QTest::newRow("SelfZip") << "DBSelf";
        QTest::newRow("Comment") << "DBComment";
    }
    void jobButtonsStartAfresh() {
        QFETCH(QString, button);
        GuiFixture fx;
        fx.writeSettings(fx.programDir.path());
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        // Both files are written after Form_Load, so their removal below can be put down to the
        // job button and not to start-up.
        fx.writeFile("temp.lst", "/a/b.txt\r\n");
        fx.writeFile("temp.txt", "a comment\r\n");
        // Selecting the option runs its behaviour, which takes the directory list's path.
        w.SelfDestDirOpt->setChecked(true);
        gFileSpec = "@temp.lst";
        gSelfZipPath = "/x/A.ZIP";
        gPassSwitch = "-scode ";
        gMoveSwitch = "-m ";
        gZipFile = "/x/A.ZIP";
        gDestDir = "/keep";
        gZipName = "KEEP.zip";
        w.ZipFileName->setText("name");
        w.TxtWildCard->setText("*.txt");
        w.TxtWildCard->setEnabled(false);
        w.DestDsp->setText("/x  selected");
        w.LblCommentDir->setText("/y  selected");
        AppendMember(w);
        w.List1->addItems({"a", "b"});
        w.TxtShowCom->setPlainText("old comment");
        w.TxtComment1->setText("old");
        w.DirSel->setEnabled(false);
        w.DriveSel->setEnabled(false);
        // All ten step marks are shown so that a mark left over by any of the jobs would be
        // noticed.
        for (int i = 0; i <= 9; ++i)
            w.Im[i]->show();

        Press(w, button);

        QVERIFY(!QFileInfo::exists(fx.path("temp.lst")));
        QVERIFY(!QFileInfo::exists(fx.path("temp.txt")));
        QVERIFY(gFileSpec.isEmpty() && gSelfZipPath.isEmpty() && gPassSwitch.isEmpty() &&
                gMoveSwitch.isEmpty() && gZipFile.isEmpty());
        // A new job clears the archive, the file list and the switches, but the destination
        // directory and the archive name survive it. Later jobs may count on the two values.
        QCOMPARE(gDestDir, QStringLiteral("/keep")); // left alone
        QCOMPARE(gZipName, QStringLiteral("KEEP.zip"));
        QVERIFY(w.ZipFileName->text().isEmpty());
        QCOMPARE(w.TxtWildCard->text(), QStringLiteral("*.*"));
        QVERIFY(w.TxtWildCard->isEnabled());
        QVERIFY(w.DestDsp->text().isEmpty() && w.LblCommentDir->text().isEmpty());
        // None of the three counts can be negative, so a sum of 0 means that each list is empty.
        QCOMPARE(w.LstView->count() + w.LstAlt->model()->rowCount() + w.List1->count(), 0);
        QVERIFY(w.TxtShowCom->toPlainText().isEmpty() && w.TxtComment1->text().isEmpty());
        QVERIFY(w.DirSel->isEnabled() && w.DriveSel->isEnabled());
        // SelfDestDirOpt was selected above, so this shows that the button goes back to the first
        // option.
        QVERIFY(w.SelfZipOpt->isChecked());
        for (int i = 0; i <= 9; ++i)
            QVERIFY2(w.Im[i]->isHidden(), qPrintable(w.Im[i]->objectName()));
        QVERIFY(w.List1->isHidden() && w.LblCaption[16]->isHidden());
    }

    void unzipNarrowsTheWidenedView() {
        GuiFixture fx;
        MainFrm w;
        // Builds the widened state by hand, so the test does not depend on the Expand button. The
        // right edge is the same in both states: 4800 + 4215 and 7200 + 1815 both give 9015 twips.
        // The view grows to the left, over the place of caption 3, which is why that caption is
        // hidden and caption 4 moves.
        auto widen = [&w] {
            w.ViewExpanded = true;
            w.CmndExpand->setText("Restore");
            w.LstView->setGeometry(TwipRect(4800, 480, 4215, 1790));
            w.LblCaption[3]->hide();
            w.LblCaption[4]->move(Twips(4800), w.LblCaption[4]->y());
        };
        widen();
        w.DBUnarchive_Click();
        QVERIFY(!w.ViewExpanded);
        QCOMPARE(w.CmndExpand->text(), QStringLiteral("Expand"));
        QCOMPARE(w.LstView->geometry(), TwipRect(7200, 480, 1815, 1790));
        QVERIFY(!w.LblCaption[3]->isHidden());
        QCOMPARE(w.LblCaption[4]->x(), Twips(6000));

        // A single click in the directory list narrows it as well.
        widen();
        w.DirSel_Click();
        QVERIFY(!w.ViewExpanded);
        QCOMPARE(w.LstView->geometry(), TwipRect(7200, 480, 1815, 1790));
    }

    void okWithoutToolDirectory_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("no mode") << "";
        QTest::newRow("archiving") << "DBArchive";
        QTest::newRow("unarchiving") << "DBUnarchive";
    }
    void okWithoutToolDirectory() {
        QFETCH(QString, button);
        GuiFixture fx;
        MainFrm w;
        Press(w, button);
        w.show();
        if (button.isEmpty())
            w.CmndOK_Click(); // the button sits in the hidden file area before a mode is chosen
        else
            QTest::mouseClick(w.CmndOK, Qt::LeftButton);
        // No settings are loaded, so no tool directory is known. The leading blank belongs to the
        // message and is compared with it.
        QCOMPARE(fx.messages.texts(), QStringList{" Check PKZIP path, can't find PKZIP."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        // A wait cursor set for the job must be gone again on this early way out, as an override
        // cursor applies to the whole application.
        QVERIFY(!QApplication::overrideCursor());
    }

    void inputHeldOffWhileAToolRuns() {
        GuiFixture fx;
        MainFrm w;
        w.DBArchive_Click();
        // A job button deletes temp.lst when it runs, as jobButtonsStartAfresh shows. The file
        // still being there at the end proves that neither button got that far.
        fx.writeFile("temp.lst", "/a/b.txt\r\n");
        // Form_Load, which normally makes the program directory the current one, is not called
        // here, so it is done by hand.
        QDir::setCurrent(fx.programDir.path());
        // Created after the archive mode was entered, since the same guard would otherwise have
        // stopped that button as well.
        BusyRunner runner;
        w.CmndOK_Click(); // no tool directory, yet no message: nothing happens at all
        w.DBUnarchive_Click();
        w.DBComment_Click();
        w.configmnu_Click();
        QVERIFY(fx.messages.boxes.isEmpty());
        QCOMPARE(gMode, int(ModeArchive));
        QCOMPARE(w.windowTitle(), QStringLiteral("ARCHIVING"));
        QVERIFY(QFileInfo::exists(fx.path("temp.lst")));
        QVERIFY(!w.configureDialog());
    }

    void newDirectoryBecomesTheDestination_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("option"); // selected before the change; empty: none
        QTest::addColumn<QString>("label");  // the path label that shows it; empty: none
        QTest::addColumn<int>("mark");       // the step mark shown; -1: none
        QTest::addColumn<bool>("destination");
        QTest::newRow("archive, destination chosen") << "DBArchive"
                                                     << "ArcDirSelOpt"
                                                     << "DestDsp" << 2 << true;
        QTest::newRow("archive, files chosen") << "DBArchive"
                                               << "ZipOpt"
                                               << "" << -1 << false;
        QTest::newRow("unarchive, destination chosen") << "DBUnarchive"
                                                       << "UnArcDestDirOpt"
                                                       << "UnArcDestDir" << 4 << true;
        QTest::newRow("unarchive, archive chosen") << "DBUnarchive"
                                                   << "UnZipOpt"
                                                   << "" << -1 << false;
        QTest::newRow("self-extractor, destination chosen") << "DBSelf"
                                                            << "SelfDestDirOpt"
                                                            << "SelfDestDir" << 6 << true;
        QTest::newRow("self-extractor, archive chosen") << "DBSelf"
                                                        << "SelfZipOpt"
                                                        << "" << -1 << false;
        // The comment mode needs no option to be selected: the destination follows the directory
        // list there, with no path label and no step mark to go with it.
        QTest::newRow("comment") << "DBComment"
                                 << ""
                                 << "" << -1 << true;
    }
    void newDirectoryBecomesTheDestination() {
        QFETCH(QString, button);
        QFETCH(QString, option);
        QFETCH(QString, label);
        QFETCH(int, mark);
        QFETCH(bool, destination);
        GuiFixture fx;
        QDir(fx.programDir.path()).mkpath("ARCHIVES/2024");
        const QString target = fx.path("ARCHIVES/2024");
        QFile zip(target + "/BACKUP.ZIP");
        zip.open(QIODevice::WriteOnly);
        zip.close();
        MainFrm w;
        // Starts the list in the parent directory, so that setting the target later is a real
        // change of path.
        w.DirSel->setPath(fx.programDir.path());
        Press(w, button);
        if (!option.isEmpty())
            w.findChild<QRadioButton*>(option)->setChecked(true);
        // Added after the button was pressed, because starting a job empties the contents view.
        AppendMember(w);
        // A marker no row produces by itself: if it is still there after the change, the new
        // directory was not taken as destination.
        gDestDir = "/before";

        QCOMPARE(w.DirSel->setPath(target), PathError::None);

        QCOMPARE(w.FileSel->path(), target);
        QCOMPARE(w.FileSelArc->path(), target);
        QCOMPARE(gDestDir, destination ? target : QStringLiteral("/before"));
        if (!label.isEmpty())
            QCOMPARE(w.findChild<QLabel*>(label)->text(), ShortenPath(target, 26) + "  selected");
        // With i == mark exactly one mark may show, for example Im[4] for the extraction
        // destination. A mark of -1 equals no index, so all ten must be hidden.
        for (int i = 0; i <= 9; ++i)
            QCOMPARE(!w.Im[i]->isHidden(), i == mark);
        // The contents view keeps its listing only while a destination is being chosen for extraction.
        QCOMPARE(w.LstView->count(), option == "UnArcDestDirOpt" ? 1 : 0);
        if (button != "DBArchive")
            QCOMPARE(w.FileSel->count(), 1); // BACKUP.ZIP
    }

    void unavailableVolumeKeepsTheDirectoryList() {
        GuiFixture fx;
        const QString gone = fx.path("gone");
        // The second volume is announced before its directory exists, which makes it a drive that
        // can be selected but not read.
        fx.services.SetVolumes({{"/", "/"}, {gone, "gone"}});
        MainFrm w;
        w.DBArchive_Click();
        w.DirSel->setPath(fx.programDir.path());
        const QString before = w.DirSel->path();
        AppendMember(w);
        w.DriveSel->setCurrentIndex(w.DriveSel->findData(gone));
        QCOMPARE(fx.messages.texts(), QStringList{" Check Disk Drive."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(w.DirSel->path(), before);
        // The drive box stays on the volume that failed while the directory list stays where it
        // was, so the two may differ after the message.
        QCOMPARE(w.DriveSel->drive(), gone);
        QCOMPARE(w.LstView->count(), 1); // nothing else was done

        // A volume that is there: the list moves to it.
        QDir().mkpath(gone);
        // Selecting the index that is already current sends no change, so the box goes to "/"
        // first and then back to the volume. The unchanged number of messages below covers both
        // moves.
        w.DriveSel->setCurrentIndex(0);
        w.DriveSel->setCurrentIndex(w.DriveSel->findData(gone));
        QCOMPARE(w.DirSel->path(), gone);
        QCOMPARE(w.FileSelArc->path(), gone);
        QCOMPARE(fx.messages.boxes.size(), 1);
    }

    void minimisingClosesTheOptionsDialog() {
        GuiFixture fx;
        MainFrm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The pointer turns null if the dialog is deleted on closing, so the check below accepts a
        // deleted dialog as well as a hidden one without touching freed memory.
        QPointer<FrmOptions> options(new FrmOptions(w.LblCue, w.LblSpan, &w));
        options->show();
        QVERIFY(options->isVisible());
        w.showMinimized();
        QTRY_VERIFY(!options || !options->isVisible());
    }

    void hintLineIsFramedBySunkenBevel() {
        GuiFixture fx;
        MainFrm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Grabs the painted result, because the bevel is drawn around the label and cannot be
        // asked from a property. The label's geometry is then used as pixel positions in the
        // image.
        const QImage shot = w.centralWidget()->grab().toImage();
        const QRect cue = w.LblCue->geometry();
        // Just outside the top-left corner the bevel is dark, not the window's teal.
        const QColor outside = shot.pixelColor(cue.left() - 1, cue.top() - 1);
        QVERIFY2(outside != QColor(0, 128, 128), qPrintable(outside.name()));
        // Five pixels to the left the plain teal must be back, which keeps the bevel to a narrow
        // line.
        QCOMPARE(shot.pixelColor(cue.left() - 5, cue.top() + 5), QColor(0, 128, 128));
    }

    void exitFromTheMenuCloses() {
        GuiFixture fx;
        MainFrm w;
        w.show();
        w.mnuexit->trigger();
        QVERIFY(!w.isVisible());
    }
};

// Supplies main() with a QApplication and runs the slots. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
