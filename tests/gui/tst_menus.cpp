// SPDX-License-Identifier: GPL-3.0-or-later
// The menus and the hint line of the main window: the recent archives, About,
// Quick Unzip (and its closing when the window's size changes), ReadMe with the
// help document that ships with the program, and the hint of every control.

#include "GuiFixture.h"

#include "forms/ABOUT.h"
#include "forms/HintTable.h"
#include "forms/QUICK.h"
#include "forms/ZIPFRM.h"
#include "modules/WinUtil.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/HelpWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

namespace {

// A spot of target where the window itself finds target (or its viewport), so
// that a mouse move there reaches it and no child or neighbour.
std::optional<QPoint> OpenSpot(QWidget* target) {
    // In a scroll area the viewport covers the contents and receives the mouse there, so the
    // search and the result are in the viewport's coordinates. A caller has to send its move to
    // the same widget.
    QWidget* receiver = target;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        receiver = area->viewport();
    QWidget* top = receiver->window();
    // Tries a grid of every third pixel, keeping off the edges. A receiver three pixels or less in
    // height or width has no point to try: with height 3, y = 2 is not below 2.
    for (int y = 2; y < receiver->height() - 1; y += 3) {
        for (int x = 2; x < receiver->width() - 1; x += 3) {
            const QPoint inTop = receiver->mapTo(top, QPoint(x, y));
            // childAt() names the widget that lies on top at this point. Where controls overlap or
            // a child fills part of a panel, it is another widget than the receiver and the point
            // is passed over.
            if (top->childAt(inTop) == receiver)
                return QPoint(x, y);
        }
    }
    // Reached when the receiver is too small or wholly covered. The caller checks for it, so a
    // control that cannot be pointed at fails its test.
    return std::nullopt;
}

// Enters a mode through the handler of its button. ModeNone falls to the default and leaves the
// window with its title panel, which the rows for the job buttons need.
void Press(MainFrm& w, int mode) {
    switch (mode) {
    case ModeArchive:
        w.DBArchive_Click();
        break;
    case ModeUnarchive:
        w.DBUnarchive_Click();
        break;
    case ModeSelf:
        w.DBSelf_Click();
        break;
    case ModeComment:
        w.DBComment_Click();
        break;
    default:
        break;
    }
}

QString CopyHelp(const GuiFixture& fx) {
    const QString from = qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane.hlp";
    const QString to = fx.path("mordane.hlp");
    // QFile::copy() refuses to overwrite, so a document already in place has to go first. If there
    // is none, the failed removal does no harm.
    QFile::remove(to);
    // An empty string reports that the copy failed, which includes a MORDANE_BIN_DIR that is not
    // set or holds no help document.
    return QFile::copy(from, to) ? to : QString();
}

// Every anchor name and every link of the document as the help window holds it.
struct Links {
    // The names are a set because they are just looked up. The links stay a list in document
    // order, so that the last one can be taken as a place further down.
    QSet<QString> names;
    QStringList hrefs;
};
Links LinksOf(const QTextDocument* doc) {
    Links links;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // A block is split into fragments wherever the character format changes, so each link or
        // anchor is met as a fragment with its own format.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                links.names.insert(name);
            // One format can be a target, a link or both. An anchor without an address is a target
            // only and adds nothing to the links.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.hrefs << format.anchorHref();
        }
    }
    return links;
}

const QString kGone = QStringLiteral("Selected Zip File no longer exists.");

// A started window whose program directory holds the help document (or not).
struct Started : GuiFixture {
    // The base and the members, the window included, are complete before this body runs. The help
    // document and the settings are put in place before Form_Load, which reads the settings. The
    // window is a member, so it is destroyed before the fixture it depends on.
    explicit Started(bool withHelp = true) {
        // Without help there is nothing to copy, and that counts as success. So ready() can also
        // be true in the test of the missing document.
        helpCopied = !withHelp || !CopyHelp(*this).isEmpty();
        writeSettings(programDir.path());
        loaded = w.Form_Load(QString());
    }
    // The constructor keeps its results in flags because a failed check inside it would leave the
    // constructor but not the test. Each test that uses this type therefore verifies ready()
    // first.
    bool ready() const { return helpCopied && loaded; }
    bool helpCopied = false;
    bool loaded = false;
    MainFrm w;
};

} // namespace

// The hint tests work on a bare window, while the help tests start from Started, which adds
// settings and the help document. Where a command opens a modal dialog, a timer is set beforehand
// to act inside it.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void hints_data() {
        // Each row has to name the mode whose panel holds the control, because a control in a
        // hidden panel cannot receive the mouse. An empty hint means that the line is cleared,
        // which is a different result from keeping its text.
        QTest::addColumn<int>("mode"); // the job button that shows the control
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint"); // "before": the line keeps its text
        const int none = ModeNone, zip = ModeArchive, unzip = ModeUnarchive, self = ModeSelf,
                  comment = ModeComment;
        QTest::newRow("DBArchive") << none << "DBArchive"
                                   << "Archive files";
        // The blank at the end is part of the hint and is compared with it, as in several rows
        // below. Trimming the table or these rows on one side only breaks the test.
        QTest::newRow("DBUnarchive") << none << "DBUnarchive"
                                     << "Unarchive files/view zipfile comments ";
        QTest::newRow("DBSelf") << none << "DBSelf"
                                << "Make self-extracting archived files";
        QTest::newRow("DBComment") << none << "DBComment"
                                   << "Add or edit comments to zip files";
        QTest::newRow("DBExit") << none << "DBExit"
                                << "";
        QTest::newRow("window background") << none << "MainFrmClient"
                                           << "";
        QTest::newRow("title") << none << "LblCaption(5)"
                               << "";
        QTest::newRow("version") << none << "LblCaption(13)"
                                 << "";
        // The title panel leaves the line as it is, unlike Frame2, Frame4, Frame5 and Frame6,
        // which clear it.
        QTest::newRow("title panel") << none << "Frame1"
                                     << "before";
        QTest::newRow("CmndAdv") << zip << "CmndAdv"
                                 << "Selects advanced archive options.";
        QTest::newRow("CmndOK") << zip << "CmndOK"
                                << "Click OK to execute";
        QTest::newRow("ZipOpt")
            << zip << "ZipOpt"
            << "Select files for archiving using Drive, Directory, File Select  or Wild Cards";
        // A step's caption gives the same hint as the option that belongs to it, so the two rows
        // must change together.
        QTest::newRow("step 1 of archive")
            << zip << "LblCaption(6)"
            << "Select files for archiving using Drive, Directory, File Select  or "
               "Wild Cards";
        QTest::newRow("step 2 of archive") << zip << "LblCaption(7)"
                                           << "Type desired name for zipfile";
        QTest::newRow("step 3 of archive")
            << zip << "LblCaption(8)"
            << "Select destination directory for zipfile using directory select box";
        QTest::newRow("step 4 of archive") << zip << "LblCaption(21)"
                                           << "Enter comment to be attached to zipfile";
        QTest::newRow("ENTER ZIP FILE NAME") << zip << "LblCaption(23)"
                                             << "Type desired name for zipfile";
        QTest::newRow("TxtComment1") << zip << "TxtComment1"
                                     << "Enter comment to be attached to zipfile";
        QTest::newRow("TxtWildCard") << zip << "TxtWildCard"
                                     << "Click to select all files and subdirectories, or modify wild cards";
        QTest::newRow("FileSelArc") << zip << "FileSelArc"
                                    << "Click on one or more files";
        QTest::newRow("DirSel") << zip << "DirSel"
                                << "Double click to select directory";
        QTest::newRow("Drive Select caption") << zip << "LblCaption(1)"
                                              << "";
        QTest::newRow("Wild Cards caption") << zip << "LblCaption(4)"
                                            << "";
        QTest::newRow("file area") << zip << "Frame2"
                                   << "";
        // The drive box has no effect on the line, although the caption above it and the file area
        // around it clear it.
        QTest::newRow("DriveSel") << zip << "DriveSel"
                                  << "before";
        QTest::newRow("CmndDecrypt") << unzip << "CmndDecrypt"
                                     << "Selects decryption option.";
        QTest::newRow("CmndExpand") << unzip << "CmndExpand"
                                    << "Expand file information";
        QTest::newRow("FileSel") << unzip << "FileSel"
                                 << "Click to select zipfile";
        QTest::newRow("UnZipOpt") << unzip << "UnZipOpt"
                                  << "Select zipfile for unarchiving or viewing ";
        QTest::newRow("UnArcDestDirOpt") << unzip << "UnArcDestDirOpt"
                                         << "Select destination directory for unarchived files";
        QTest::newRow("step 1 of unarchive") << unzip << "LblCaption(10)"
                                             << "Select zipfile for unarchiving or viewing ";
        QTest::newRow("step 2 of unarchive") << unzip << "LblCaption(11)"
                                             << "Select destination directory for unarchived files";
        QTest::newRow("Selected Zip File Comments") << unzip << "LblCaption(20)"
                                                    << "Select zipfile to view comments";
        QTest::newRow("unarchive panel") << unzip << "Frame4"
                                         << "";
        // The contents view keeps the line too. Moving from a button onto the listing leaves the
        // button's hint standing.
        QTest::newRow("LstView") << unzip << "LstView"
                                 << "before";
        QTest::newRow("TxtShowCom") << unzip << "TxtShowCom"
                                    << "before";
        QTest::newRow("SelfZipOpt") << self << "SelfZipOpt"
                                    << "Select zipfile for conversion to a self-extracting archive file ";
        QTest::newRow("SelfDestDirOpt") << self << "SelfDestDirOpt"
                                        << "Select destination directory for self-extracting archive file";
        QTest::newRow("step 1 of self") << self << "LblCaption(12)"
                                        << "Select zipfile for conversion to a self-extracting archive file ";
        QTest::newRow("step 2 of self") << self << "LblCaption(0)"
                                        << "Select destination directory for self-extracting archive file";
        QTest::newRow("self panel") << self << "Frame5"
                                    << "";
        QTest::newRow("TxtComment") << comment << "TxtComment"
                                    << "Enter or edit  zipfile comment";
        QTest::newRow("step 1 of comment") << comment << "LblCaption(15)"
                                           << "Select zipfile to attach information comment ";
        QTest::newRow("step 2 of comment") << comment << "LblCaption(17)"
                                           << "Type comments in text box";
        QTest::newRow("SELECT ZIPFILE TO COMMENT") << comment << "LblCaption(18)"
                                                   << "Select zipfile to attach information comment ";
        QTest::newRow("ENTER COMMENT") << comment << "LblCaption(19)"
                                       << "Type comments in text box";
        QTest::newRow("comment panel") << comment << "Frame6"
                                       << "";
        // The label is empty when the mode is entered, so hints() gives it a text before it moves
        // the mouse.
        QTest::newRow("path label") << comment << "LblCommentDir"
                                    << "before";
    }
    void hints() {
        QFETCH(int, mode);
        QFETCH(QString, control);
        QFETCH(QString, hint);
        GuiFixture fx;
        MainFrm w;
        w.show();
        // The window has to be on screen before the mouse is moved, or the move may not reach the
        // control.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Press(w, mode);
        if (control == "LblCommentDir")
            w.LblCommentDir->setText("/somewhere  selected");
        QWidget* target = w.findChild<QWidget*>(control);
        QVERIFY(target);
        QVERIFY(target->isVisible());
        // Asked for after the mode is entered, because the layout of that mode decides which parts
        // of the control are uncovered.
        const std::optional<QPoint> spot = OpenSpot(target);
        QVERIFY(spot);
        // The marker is set last before the move, so anything that entering the mode did to the
        // line is wiped out. What stands there afterwards comes from the move.
        w.LblCue->setText("before");
        QWidget* receiver = target;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
            receiver = area->viewport();
        QTest::mouseMove(receiver, *spot);
        if (hint == "before") {
            // There is no change to wait for here, so events are handled for 20 milliseconds to
            // give an unwanted change time to appear. The other branch polls until the expected
            // text arrives.
            QTest::qWait(20);
            QCOMPARE(w.LblCue->text(), hint);
        } else {
            QTRY_COMPARE(w.LblCue->text(), hint);
        }
        // A hint also tells assistive technology what the control is for.
        if (!hint.isEmpty() && hint != "before")
            QCOMPARE(target->accessibleDescription(), hint);
    }

    // Every name of the table is a control of the window, so no hint is lost to a typo.
    void everyHintNamesAControl() {
        GuiFixture fx;
        MainFrm w;
        for (const HintEntry& entry : MainWindowHints())
            QVERIFY2(w.findChild<QWidget*>(entry.control), qPrintable(entry.control));
        // A control with a description of its own keeps it.
        QCOMPARE(w.UnZipFile->accessibleDescription(), QStringLiteral("UnZipFile"));
    }

    void recentArchivePath_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("date, two blanks, path") << "12/21/96  /arc/BACKUP.ZIP"
                                                << "/arc/BACKUP.ZIP";
        // Only the blanks after the date separate the parts. The blank in "my arc" and the one
        // before "2.zip" stay, the one at the end is dropped, and the & survives although menu
        // captions use it to mark an accelerator.
        QTest::newRow("blanks and & in the path") << "12/21/96  /my arc/R&D 2.zip "
                                                  << "/my arc/R&D 2.zip";
        // Without a blank there is no date to cut off, so the whole entry is the path.
        QTest::newRow("no blank") << "/arc/B.zip"
                                  << "/arc/B.zip";
    }
    void recentArchivePath() {
        QFETCH(QString, entry);
        QFETCH(QString, path);
        GuiFixture fx;
        MainFrm w;
        // Goes through the caption setter and reads the path back from the same slot, so the two
        // are tested as a pair.
        w.setRecentCaption(2, entry);
        QCOMPARE(w.RecentArchivePath(2), path);
    }

    // A recent archive that is gone: the message, and the window as it was.
    void recentArchiveGone() {
        GuiFixture fx;
        const QString zip = fx.path("OLD.zip");
        // The file is there while the window loads and is removed only later, so the entry is
        // shown in the menu like that of any existing archive.
        fx.writeFile("OLD.zip", "PK\x05\x06" + QByteArray(18, '\0'));
        fx.writeSettings(fx.programDir.path(), {"12/21/96  " + zip});
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        QVERIFY(w.mnuAddOnItem[0]->isVisible());
        // Brings the window into a mode with a typed name, so that a choice that fails but still
        // resets something would be seen.
        w.DBArchive_Click();
        w.ZipFileName->setText("KEEP");
        // Removed between loading and the choice, so the window must look for the file at the
        // moment the entry is chosen.
        QFile::remove(zip);
        fx.messages.boxes.clear();
        w.mnuAddOnItem[0]->trigger();
        QCOMPARE(fx.messages.texts(), QStringList{kGone});
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("File Not Found"));
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(gMode, int(ModeArchive));
        QCOMPARE(w.windowTitle(), QStringLiteral("ARCHIVING"));
        QVERIFY(!w.Frame3->isHidden());
        QCOMPARE(w.ZipFileName->text(), QStringLiteral("KEEP"));
    }

    // A recent archive opens in the unarchive panel as one named on the command
    // line: listed, its path as it is written, the Quick Unzip directory as destination.
    void recentArchiveOpens() {
        GuiFixture fx;
        const QString dir = fx.path("My Archives");
        const QString quick = fx.path("quick out");
        QDir().mkpath(dir);
        QDir().mkpath(quick);
        const QString zip = dir + "/Backup 1.ZIP";
        fx.writeFile("a.txt", "alpha");
        fx.writeFile("b.txt", "beta");
        QProcess zipper;
        // The tool runs in the directory of the two files and gets bare names, so the members are
        // stored without a path. The listing can then be expected to start with "a.txt".
        zipper.setWorkingDirectory(fx.programDir.path());
        zipper.start("zip", {"-q", zip, "a.txt", "b.txt"});
        QVERIFY(zipper.waitForFinished() && zipper.exitCode() == 0);
        // The archive sits in the second slot behind an entry that does not exist, so choosing
        // index 1 proves that the right entry is taken. The last argument is the directory for
        // Quick Unzip. Both directories have blanks in their names.
        fx.writeSettings(fx.programDir.path(), {"12/22/26  /gone.zip", "12/21/26  " + zip}, quick);
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        w.show();
        w.mnuAddOnItem[1]->trigger();
        QVERIFY(fx.messages.boxes.isEmpty());
        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(w.windowTitle(), QStringLiteral("UNARCHIVING"));
        QVERIFY(w.Frame4->isVisible());
        // The global keeps the full path as written, while the label below shows it shortened to
        // 26 characters with "selected" added.
        QCOMPARE(gUnzipSpec, zip);
        QCOMPARE(w.UnZipFile->text(), ShortenPath(zip, 26) + "  selected");
        QCOMPARE(w.LstView->count(), 2);
        // A line of the view holds its columns separated by tabs, the member's name first.
        QVERIFY(w.LstView->lineText(0).startsWith("a.txt\t"));
        QVERIFY(w.UnArcDestDirOpt->isChecked());
        QCOMPARE(gDestDir, quick);
        QCOMPARE(w.UnArcDestDir->text(), ShortenPath(quick, 26) + "  selected");
        // Mark 3 stands for the chosen archive and mark 4 for the destination. Both show because
        // the choice settles both steps at once.
        QVERIFY(w.Im[3]->isVisible() && w.Im[4]->isVisible());
    }

    // About is modeless and one box; choosing it again reports afresh.
    void aboutFromTheMenu() {
        GuiFixture fx;
        MainFrm w;
        w.show();
        w.mnuabout->trigger();
        FrmAbout* about = w.aboutDialog();
        QVERIFY(about && about->isVisible());
        QVERIFY(!about->isModal());
        QVERIFY(w.isEnabled());
        // Emptied by hand, so the text found after the second choice must have been written anew
        // into the same dialog.
        about->LblFree->clear();
        w.mnuabout->trigger();
        QCOMPARE(w.aboutDialog(), about);
        QVERIFY(about->LblFree->text().contains(" KB Free\n"));
        about->cmdOK->click();
        // After OK the window's pointer to the dialog must become null, which may take a round of
        // the event loop.
        QTRY_VERIFY(!w.aboutDialog());
    }

    // Quick Unzip keeps the window waiting; a change of the window's size closes it.
    void quickUnzipClosedWhenWindowResized() {
        GuiFixture fx;
        MainFrm w;
        w.show();
        bool wasModal = false;
        // Set before the command is triggered, because trigger() does not return while the modal
        // dialog is open. The timer fires inside the dialog's own event loop, where the dialog can
        // be found as the active modal widget.
        QTimer::singleShot(0, &w, [&] {
            auto* quick = qobject_cast<FrmQuick*>(QApplication::activeModalWidget());
            wasModal = quick != nullptr;
            w.resize(w.width() + 40, w.height() + 10);
            // Keeps the test from hanging if the dialog stays open: after 2000 milliseconds
            // whatever is still modal is closed. The timer belongs to the window and is dropped
            // with it when the test ends sooner.
            QTimer::singleShot(2000, &w, [] { // does not come to this when the resize closed it
                if (QWidget* still = QApplication::activeModalWidget())
                    still->close();
            });
        });
        w.mnuquick->trigger();
        QVERIFY(wasModal);
        // The dialog must be deleted and not just hidden, since a hidden child of the window would
        // still be found.
        QTRY_VERIFY(!w.findChild<FrmQuick*>());
    }

    // ReadMe opens the help shipped beside the program at its index page, and
    // every link of the document leads somewhere in it.
    void readMeOpensHelpAtIndex() {
        Started fx;
        QVERIFY(fx.ready());
        MainFrm& w = fx.w;
        w.show();
        w.mnuhelp->trigger();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help && help->isVisible());
        QTextBrowser* browser = help->browser;
        QCOMPARE(browser->source(), QUrl::fromLocalFile(fx.path("mordane.hlp")));
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        QCOMPARE(browser->document()->firstBlock().text().trimmed(), QStringLiteral("Mordane Help"));
        QVERIFY(browser->document()->toPlainText().contains("Contents"));

        const Links links = LinksOf(browser->document());
        // Guards the loop below, which would pass without checking anything if the document had
        // lost its links.
        QVERIFY(links.hrefs.size() > 20);
        for (const QString& href : links.hrefs) {
            QVERIFY2(href.startsWith('#'), qPrintable(href));
            // A link "#quick" must have an anchor "quick" in the same document, so the first
            // character is cut off before the lookup.
            QVERIFY2(links.names.contains(href.mid(1)), qPrintable(href));
        }
        // Following a link moves the view; Contents comes back to the top.
        browser->setSource(QUrl::fromLocalFile(fx.path("mordane.hlp")).resolved(QUrl(links.hrefs.last())));
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        QVERIFY(help->back->isEnabled());
        help->contents->click();
        QTRY_COMPARE(browser->verticalScrollBar()->value(), 0);

        // ReadMe again raises the same window.
        w.mnuhelp->trigger();
        // Counts the help windows among the children, so a second one would be noticed even if it
        // lay behind the first.
        QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
    }

    // The menu bar's accelerators reach every command from the keyboard.
    void menusByKeyboard() {
        Started fx;
        QVERIFY(fx.ready());
        MainFrm& w = fx.w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The letters follow the & in the captions: R in "&ReadMe", F in "&File", A in "&About".
        // Changing a caption's accelerator breaks this test.
        QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(w.findChild<HelpWindow*>() && w.findChild<HelpWindow*>()->isVisible());
        // Escape closes the help window and must delete it as well, since the check looks for a
        // child and not for visibility.
        QTest::keyClick(w.findChild<HelpWindow*>(), Qt::Key_Escape);
        QTRY_VERIFY(!w.findChild<HelpWindow*>());
        // The main window has to be active again before the next key, as accelerators work in the
        // active window.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(w.mnufile->isVisible());
        QTest::keyClick(w.mnufile, Qt::Key_A);
        QTRY_VERIFY(w.aboutDialog());
        w.aboutDialog()->cmdOK_Click();
        QTRY_VERIFY(!w.aboutDialog());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // SelfZip and Setup share Alt+S: the first press goes to SelfZip, the next opens Setup.
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), w.DBSelf);
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(w.mnusetup->isVisible());
        bool quickOpened = false;
        // Quick Unzip is modal, so the timer must be waiting before the key is sent. The key call
        // below comes back only after the lambda has closed the dialog with Escape.
        QTimer::singleShot(0, &w, [&] {
            if (auto* quick = qobject_cast<FrmQuick*>(QApplication::activeModalWidget())) {
                quickOpened = true;
                QTest::keyClick(quick, Qt::Key_Escape);
            }
        });
        QTest::keyClick(w.mnusetup, Qt::Key_Q);
        QTRY_VERIFY(quickOpened);
    }

    void helpSearch() {
        Started fx;
        QVERIFY(fx.ready());
        MainFrm& w = fx.w;
        w.mnuhelp_Click();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->find("code word"));
        // The cursor's position after a hit serves as the measure: going on must increase it, and
        // searching backwards must return to this value.
        const int first = help->browser->textCursor().position();
        QVERIFY(help->find("code word"));
        QVERIFY(help->browser->textCursor().position() > first);
        // The second argument turns the direction round, so from the second hit the search lands
        // on the first again.
        QVERIFY(help->find("code word", true));
        QCOMPARE(help->browser->textCursor().position(), first);
        QVERIFY(!help->find("no such words anywhere"));
        QCOMPARE(help->searchState->text(), QStringLiteral("\"no such words anywhere\" was not found."));
        // A search without a result writes its message and leaves the cursor where it was, so the
        // next search goes on from there.
        QCOMPARE(help->browser->textCursor().position(), first);
        // Enter in the search box finds the next place.
        help->searchBox->setText("pkunzip");
        QTest::keyClick(help->searchBox, Qt::Key_Return);
        // The hit is lowered before the comparison, because the search may find the word in
        // another case than it was typed.
        QCOMPARE(help->browser->textCursor().selectedText().toLower(), QStringLiteral("pkunzip"));
        // Enter on a button that has the focus presses it, as Space does.
        const int found = help->browser->textCursor().position();
        help->activateWindow();
        // A button can hold the keyboard focus only in an active window, so this wait comes before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowActive(help));
        help->findNext->setFocus();
        QTest::keyClick(help->findNext, Qt::Key_Return);
        QVERIFY(help->browser->textCursor().position() > found);
        // Enter must not be taken as a command to close the window, neither in the search box nor
        // on the button.
        QVERIFY(help->isVisible());
    }

    // After a link is followed, or the view scrolled, Find goes on from the page
    // in view, not from a place that has scrolled out of sight.
    void helpSearchFromThePageInView() {
        Started fx;
        QVERIFY(fx.ready());
        MainFrm& w = fx.w;
        w.show();
        w.mnuhelp_Click();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help && QTest::qWaitForWindowExposed(help));
        QTextBrowser* browser = help->browser;
        const QUrl file = QUrl::fromLocalFile(fx.path("mordane.hlp"));
        // Moves the view as a followed link does. The text cursor need not move with it, and that
        // is the situation under test.
        browser->setSource(file.resolved(QUrl("#quick")));
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        // The heading, after its line in the contents.
        const QString heading = QStringLiteral("Quick Unzip: opening .zip files from the desktop");
        QTextDocument* document = browser->document();
        // The heading's text occurs first as a line of the contents. The inner call finds that
        // line, the outer one goes on behind it and finds the heading itself, and the position is
        // the end of the match.
        const int section = document->find(heading, document->find(heading)).position();
        // A search that finds nothing returns a null cursor with position -1, so this also catches
        // a heading that was reworded.
        QVERIFY(section > 0);
        QVERIFY(help->find("desktop"));
        // "desktop" is the last word of the heading, so a hit in the heading ends exactly at
        // section; hence >= and not >. A search from the top would end in the contents, at a
        // smaller position.
        QVERIFY2(browser->textCursor().position() >= section, "the search started over at the top");
    }

    void helpFileMissing() {
        // Settings are written but no help document is copied, so loading succeeds and the
        // document is missed only when ReadMe is chosen.
        Started fx(false);
        QVERIFY(fx.ready());
        MainFrm& w = fx.w;
        w.mnuhelp_Click();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        // The help window opens all the same and explains itself in its own text area. The text
        // must name the file that was looked for.
        QVERIFY(help->browser->toPlainText().startsWith("Help is not available"));
        QVERIFY(help->browser->toPlainText().contains("mordane.hlp"));
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
