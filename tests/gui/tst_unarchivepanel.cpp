// SPDX-License-Identifier: GPL-3.0-or-later
// The unarchive panel driven through the real window and the real tools: an
// archive made by the project's pkzip is picked, its members and comment shown,
// members chosen by mouse and keyboard, the destination chosen, and pkunzip
// run by OK; the code-word dialog; the contents view; start-up with an archive
// named on the command line.

#include "GuiFixture.h"

#include "forms/ContentsListBox.h"
#include "forms/DECRYPT.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/CommentBox.h"
#include "modules/ListingModel.h"
#include "modules/Paths.h"
#include "modules/ZipDirectory.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/TabStopDelegate.h"
#include "platform/gui/Twips.h"
#include "state/WorkFiles.h"
#include "tests/support/ToolHarness.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <numeric>

namespace {

// A code word used only by these tests; no check prints it.
const QString kCodeWord = QStringLiteral("Open sesame");
// The program's first message when no settings file exists. archiveOnTheCommandLine compares the
// whole message list with it, so the wording here has to match the program's letter for letter.
const QString kFirstRunText = QStringLiteral("The first time that you use MORDANE, you must designate the "
                                             "directory that your PKZIP files are located.");

using harness::ReadFile;
using harness::WriteFile;

// Every file below dir (relative path and contents).
QMap<QString, QByteArray> FilesIn(const QString& dir) {
    // A QMap is sorted by key, so comparing two of these does not depend on the order in which the
    // directory was read. Directories have no entry of their own: one that is empty goes unnoticed
    // here, and a test that cares has to look for it separately.
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a stray one left by a tool shows up as an extra key and
    // fails the comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

// Runs a program to its end in the current directory and gives back its exit code alone. The input
// is how makeArchive hands pkzip the archive comment; a code word goes in through the environment,
// not the arguments.
int RunTool(const QString& program, const QStringList& args, const QByteArray& input = {},
            const QString& codeWord = {}) {
    return harness::Run(program, args, QDir::currentPath(), input,
                        codeWord.isEmpty() ? QProcessEnvironment() : harness::WithCodeWord(codeWord))
        .exitCode;
}

// Clicks six pixels from the left edge at half height, where an option button has its round mark.
// A radio button reacts to clicks on its mark and label, so the middle of a wide one with a short
// label could miss.
void ClickMark(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Runs the real tools in their console windows, and keeps the command and the
// member list that each run was given.
class WatchingRunner : public ToolRunner {
public:
    ToolOutcome runAndWait(const CommandLine& command, int windowStyle) override {
        commands.append(command);
        lists.append(QFile::exists(kTempList) ? ReadFile(kTempList) : QByteArray("<none>"));
        return real.runAndWait(command, windowStyle);
    }
    // Has to come from the wrapped runner, which is the one that does the work; this class keeps
    // no state about a run in progress.
    bool busy() const override { return real.busy(); }

    ConsoleToolRunner real;
    QList<CommandLine> commands;
    QList<QByteArray> lists;
};

// Names that pkunzip's case-blind wild-card matching reads as more than one
// member, beside the members they would pick, made on Unix ("\" is no separator).
const QStringList kTrickyNames{"a.txt",     "a.txt\nb.txt", "b.txt",          "CASE.TXT",
                               "Case.txt",  "q1.txt",       "q?.txt",         "star*.txt",
                               "starX.txt", "Unique.TXT",   "dir/sub\\x.txt", "dir/sub/x.txt"};

// The sources of the test archive: names with blanks, capitals, directories.
const QMap<QString, QByteArray> kSources{
    {"Read Me.TXT", "read me first\n"},
    {"docs/Guide.txt", "the guide\n"},
    {"docs/sub/deep.bin", QByteArray(5000, '\x7f')},
    {"zeta.txt", "last\n"},
};

// The main window in unarchive mode, started from a program directory that
// holds the real tools, with a directory of archives made by pkzip shown.
struct UnarchivePanel : GuiFixture {
    // A failed QVERIFY or QCOMPARE in here returns from the constructor, not from the test. The
    // flag "ready" then stays false, and for that reason a test checks it before it touches
    // anything else.
    explicit UnarchivePanel(bool enterMode = true) {
        const QString copied = harness::CopyTools(programDir.path());
        QVERIFY2(copied.isEmpty(), qPrintable(copied));
        writeSettings(programDir.path());
        // The watching runner is in place before Form_Load and before any click, so no tool
        // started by the window escapes the record.
        runnerServices.SetToolRunner(&runner);
        for (auto it = kSources.begin(); it != kSources.end(); ++it)
            WriteFile(QDir(src.path()).filePath(it.key()), it.value());
        // The two archives hold the same four sources and differ in what the tests need: this one
        // has a comment with a CR LF in it, the other has a code word and no comment.
        QVERIFY(makeArchive("ARC.ZIP", "The comment\r\nof two lines"));
        QVERIFY(makeArchive("Locked.zip", {}, kCodeWord));
        // The start-up tests call Form_Load themselves with an archive path, so for them the
        // fixture stops here: tools, settings and archives exist, but the window is neither loaded
        // nor shown.
        if (!enterMode) {
            ready = true;
            return;
        }
        // The empty string stands for a start without an archive on the command line. The window
        // must be exposed before the mode button is clicked, and the mode must be on before the
        // directory is set, so that the file list ends up showing the archives.
        QVERIFY(w.Form_Load(QString()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.DBUnarchive, Qt::LeftButton);
        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(w.DirSel->setPath(arcs.path()), PathError::None);
        ready = true;
    }
    // Closes the window while all members still exist; the members themselves are destroyed after
    // this body has run.
    ~UnarchivePanel() { w.close(); }

    // Returns a bool instead of checking for itself, since the QTest macros return without a value
    // and so fit void functions only. The caller wraps it in QVERIFY.
    bool makeArchive(const QString& name, const QByteArray& comment, const QString& codeWord = {}) {
        const QString zip = archive(name);
        QStringList args{"-rp"};
        if (!codeWord.isEmpty())
            args << "-s";
        // The pattern is passed as it is, with no shell to expand it, so pkzip does the matching.
        // With a code word the arguments hold a bare "-s" and the word travels in the environment.
        if (RunTool(path("pkzip"), args << zip << QDir(src.path()).filePath("*.*"), {}, codeWord) != 0)
            return false;
        // The comment takes a second pkzip run on the finished archive, which reads the text from
        // its standard input. With an empty comment that run is left out and the first result
        // counts.
        return comment.isEmpty() || RunTool(path("pkzip"), {zip, "-z"}, comment) == 0;
    }
    QString archive(const QString& name) const { return QDir(arcs.path()).filePath(name); }

    // The name must match exactly one entry, letter case included. A failure in here marks the
    // test as failed but returns to the test, which goes on. The click goes to the viewport
    // because an item view takes its mouse events there.
    void pickArchive(const QString& name) {
        const QList<QListWidgetItem*> items = w.FileSel->findItems(name, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(name));
        QTest::mouseClick(w.FileSel->viewport(), Qt::LeftButton, {},
                          w.FileSel->visualItemRect(items[0]).center());
    }
    // Finds a member's row through LstAlt, which holds the full names in the same row order as the
    // lines of LstView. The names have A to Z lower-cased, so "docs/Guide.txt" is asked for as
    // "docs/guide.txt". A name that is absent or listed twice gives -1, which callers check before
    // they click.
    int lineOf(const QString& member) const {
        const QAbstractItemModel* names = w.LstAlt->model();
        const QModelIndexList found =
            names->match(names->index(0, 0), Qt::DisplayRole, member, -1, Qt::MatchExactly);
        return found.size() == 1 ? found[0].row() : -1;
    }
    // The line is scrolled into view first, since its rectangle is in viewport coordinates and a
    // click outside the visible part would hit nothing. A click toggles the line and leaves the
    // other chosen lines alone.
    void clickLine(int row) {
        w.LstView->scrollTo(w.LstView->model()->index(row, 0));
        QTest::mouseClick(w.LstView->viewport(), Qt::LeftButton, {}, w.LstView->lineRect(row).center());
    }
    // The arrows to the line, then Space.
    void toggleLineByKeyboard(int row) {
        // Home puts the current line at row 0 whatever was current before, so exactly "row"
        // presses of Down lead to the wanted line: row 3 takes three. Moving about does not change
        // what is chosen; Space does.
        w.LstView->setFocus();
        QTest::keyClick(w.LstView, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(w.LstView, Qt::Key_Down);
        QCOMPARE(w.LstView->currentRow(), row);
        QTest::keyClick(w.LstView, Qt::Key_Space);
    }
    // Walks the rows from the top, so the result is in ascending order and can be compared
    // directly with a sorted list. It takes either view, which lets a test check that LstView and
    // LstAlt agree.
    QList<int> selectedRows(QAbstractItemView* list) const {
        QList<int> rows;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            if (list->selectionModel()->isSelected(list->model()->index(i, 0)))
                rows << i;
        }
        return rows;
    }
    // The option has to be chosen before the path is set: with it on, a change in the directory
    // list sets gDestDir, whereas before it the same list leads to the archives.
    void chooseDestination() {
        ClickMark(w.UnArcDestDirOpt);
        QVERIFY(w.UnArcDestDirOpt->isChecked());
        QCOMPARE(w.DirSel->setPath(dest.path()), PathError::None);
        QCOMPARE(gDestDir, dest.path());
    }
    // Opens the code-word dialog with Decrypt and works it while it waits.
    void decrypt(const std::function<void(FrmDecrypt*)>& steps) {
        bool seen = false;
        // The click on Decrypt does not return until the dialog is closed, so the work on it is
        // queued beforehand and runs in the dialog's own event loop. Capturing by reference is
        // sound because this function is still on the stack then.
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = w.findChild<FrmDecrypt*>(QStringLiteral("FrmDecrypt"));
            if (!dialog)
                return;
            // Worked out before the steps run, since they close the dialog. If the dialog never
            // appeared, "seen" keeps its false and the check after the click fails.
            seen = dialog->isModal() && QTest::qWaitForWindowExposed(dialog) &&
                   QApplication::focusWidget() == dialog->TxtDecrypt;
            steps(dialog);
        });
        QTest::mouseClick(w.CmndDecrypt, Qt::LeftButton);
        QVERIFY(seen);
        // The dialog must also be gone as a child of the window, not merely hidden, or the next
        // search by name could find the old one.
        QVERIFY(!w.findChild<FrmDecrypt*>(QStringLiteral("FrmDecrypt")));
    }
    void pressOK() { QTest::mouseClick(w.CmndOK, Qt::LeftButton); }

    // Members are destroyed in reverse order, so the directories, declared ahead of the window,
    // are removed after it has gone and no longer shows them.
    QTemporaryDir src;
    QTemporaryDir arcs;
    QTemporaryDir dest;
    WatchingRunner runner;
    MainFrm w;
    bool ready = false;
    // Last, so that it ends first: the window and the runner outlive its runner.
    ServicesScope runnerServices;
};

} // namespace

// Each test that uses the unarchive panel builds its own fixture, with fresh directories, archives
// and window, so no test relies on what another left on disk. Functions ending in _data supply the
// rows for the test of the same name, which then runs once per row.
class TestUnarchivePanel : public QObject {
    Q_OBJECT
private slots:
    void pickedArchiveShowsMembersAndComment() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        const QString zip = fx.archive("ARC.ZIP");
        QCOMPARE(gUnzipSpec, zip);
        QVERIFY(!fx.w.Im[3]->isHidden());
        QCOMPARE(fx.w.UnZipFile->text(), PathCaption(zip));
        // A separate walk of the same archive serves as the reference for what the window lists.
        const ZipListing listing = WalkZipDirectory(zip);
        QCOMPARE(listing.lines().size(), 4);
        QStringList shown, names;
        for (int i = 0; i < fx.w.LstView->count(); ++i) {
            shown << fx.w.LstView->lineText(i);
            names << fx.w.LstAlt->model()->index(i, 0).data().toString();
        }
        QCOMPARE(shown, listing.lines());
        QCOMPARE(names, listing.names());
        QVERIFY(names.contains("read me.txt") && names.contains("docs/sub/deep.bin"));
        // A line shows the last part of the path behind a slash, then a tab, a blank and the size,
        // then a tab before the date. For docs/sub/deep.bin with its 5000 bytes that gives
        // "/deep.bin", tab, " 5000", tab.
        QVERIFY(shown[names.indexOf("docs/sub/deep.bin")].startsWith("/deep.bin\t 5000\t"));
        // The archive stores CR LF; the text box gives a line break back as a single \n.
        QCOMPARE(fx.w.TxtShowCom->toPlainText(), QStringLiteral("The comment\nof two lines"));
        // The comment panel's one-line box shows the line break as its mark.
        QCOMPARE(fx.w.TxtComment->text(), CommentBoxText(listing.commentBytes));

        // A second archive replaces the listing; its comment is its own (none).
        fx.clickLine(0);
        QVERIFY(fx.w.PartialExtract);
        fx.pickArchive("Locked.zip");
        // Locked.zip was made from the same four sources, so the count is equal although the
        // listing is new. That the lists were refilled shows in the lost selection and the empty
        // comment.
        QCOMPARE(fx.w.LstView->count(), listing.lines().size());
        QVERIFY(fx.selectedRows(fx.w.LstView).isEmpty() && fx.selectedRows(fx.w.LstAlt).isEmpty());
        QVERIFY(fx.w.TxtShowCom->toPlainText().isEmpty());
        QVERIFY(fx.w.PartialExtract); // the choice of members stays for later archives

        // The reader never clears: a second call lists every member twice.
        fx.w.ReadZipDirectory(zip);
        // Four lines of Locked.zip are still listed when the four of ARC.ZIP are added, which
        // makes eight.
        QCOMPARE(fx.w.LstView->count(), 2 * listing.lines().size());
        QCOMPARE(fx.w.LstAlt->model()->rowCount(), 2 * listing.lines().size());
        for (int i = 0; i < fx.w.LstView->count(); ++i) {
            // The remainder maps rows 4 to 7 back to 0 to 3. Rows 0 to 3 come from Locked.zip, yet
            // they equal the lines noted for ARC.ZIP, because names, sizes and dates come from the
            // same source files.
            QCOMPARE(fx.w.LstView->lineText(i), shown[i % shown.size()]);
            QCOMPARE(fx.w.LstAlt->model()->index(i, 0).data().toString(), names[i % names.size()]);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void archivePickedWithKeyboard() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        const int row = fx.w.FileSel->currentRow();
        // Steps to a neighbour that is sure to exist: from row 0 down to row 1, from any other row
        // one up. The test thus does not depend on the order in which the file list sorts the two
        // archives.
        const int next = row == 0 ? 1 : row - 1;
        fx.w.FileSel->setFocus();
        QTest::keyClick(fx.w.FileSel, next > row ? Qt::Key_Down : Qt::Key_Up);
        const QString other = fx.w.FileSel->item(next)->text();
        // Moving the current line with an arrow key must act like a click: the archive, its
        // caption and its listing change without Enter.
        QCOMPARE(gUnzipSpec, fx.archive(other));
        QCOMPARE(fx.w.UnZipFile->text(), PathCaption(fx.archive(other)));
        QCOMPARE(fx.w.LstView->count(), WalkZipDirectory(fx.archive(other)).lines().size());
    }

    // A download cut inside its last member: that member is listed as damaged and can't be chosen by
    // mouse or keyboard; the others are offered as usual.
    void cutArchiveMarksItsDamagedMember() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        QByteArray bytes = ReadFile(fx.archive("ARC.ZIP"));
        // The signature that begins each member's local header; its last occurrence belongs to the
        // last member. The length 4 is given so that the array is exactly these bytes.
        const qsizetype last = bytes.lastIndexOf(QByteArray("PK\3\4", 4));
        // The length of the name is a two-byte number, low byte first, at offset 26 of the header.
        // The shift binds tighter than the "or", so the high byte is moved before the two are
        // joined.
        const int nameLength = uchar(bytes[last + 26]) | uchar(bytes[last + 27]) << 8;
        // Keeps the 30 fixed bytes of the header, the name and one byte more. With a name of 8
        // letters the file ends 39 bytes after the signature's start. The name can still be
        // listed, but the member's contents and the central directory, which follows all members,
        // are cut off.
        bytes.truncate(last + 30 + nameLength + 1);
        WriteFile(fx.archive("CUT.ZIP"), bytes);
        QCOMPARE(fx.w.DirSel->setPath(fx.src.path()), PathError::None); // the file list reads it anew
        QCOMPARE(fx.w.DirSel->setPath(fx.arcs.path()), PathError::None);
        fx.pickArchive("CUT.ZIP");
        QCOMPARE(fx.w.LstView->count(), kSources.size());
        // The cut fell in the member written last, and the listing keeps the order of writing, so
        // the damaged line is the last: row 3 of 0 to 3.
        const int damaged = fx.w.LstView->count() - 1;
        for (int row = 0; row < fx.w.LstView->count(); ++row) {
            const QModelIndex index = fx.w.LstView->model()->index(row, 0);
            QCOMPARE(fx.w.LstView->lineText(row).endsWith(ListingModel::DamagedMark()), row == damaged);
            // Without the selectable flag the view refuses the line for mouse, keyboard and
            // select-all alike. The flag is checked for each row, so a sound member that lost it
            // would fail too.
            QCOMPARE(bool(fx.w.LstView->model()->flags(index) & Qt::ItemIsSelectable), row != damaged);
        }
        QVERIFY(fx.w.LstView->toolTipOf(damaged).endsWith(ListingModel::DamagedTip()));
        fx.clickLine(damaged);
        // The arrows still reach the damaged line, as the helper checks; it is Space that must
        // have no effect there.
        fx.toggleLineByKeyboard(damaged);
        QVERIFY(fx.selectedRows(fx.w.LstView).isEmpty() && fx.selectedRows(fx.w.LstAlt).isEmpty());
        fx.clickLine(0);
        QCOMPARE(fx.selectedRows(fx.w.LstView), QList<int>{0});
    }

    void twoMembersByMouseAndKeyboard() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        const int guide = fx.lineOf("docs/guide.txt");
        const int zeta = fx.lineOf("zeta.txt");
        QVERIFY(guide >= 0 && zeta >= 0);
        fx.clickLine(guide);
        QCOMPARE(fx.w.UnZipFile->text(), QStringLiteral("selected files"));
        fx.toggleLineByKeyboard(zeta);
        // Which of the two members comes first depends on the order in which pkzip stored them, so
        // the rows are sorted to match what selectedRows gives back.
        QList<int> both{guide, zeta};
        std::sort(both.begin(), both.end());
        QCOMPARE(fx.selectedRows(fx.w.LstView), both);
        QCOMPARE(fx.selectedRows(fx.w.LstAlt), both);
        fx.chooseDestination();
        // With the destination chosen the mark for step 4 appears, and the file list is switched
        // off, since the directory list now serves the destination and no longer the search for an
        // archive.
        QVERIFY(!fx.w.Im[4]->isHidden());
        QVERIFY(!fx.w.FileSel->isEnabled());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        QCOMPARE(fx.runner.commands.size(), 1);
        const CommandLine& run = fx.runner.commands[0];
        // Because members were chosen, the command names the list file with an @ in place of
        // taking the whole archive.
        QCOMPARE(run.maskedText(),
                 fx.path("pkunzip") + " " + fx.archive("ARC.ZIP") + " @temp.lst -d " + fx.dest.path());
        // The list holds the two names in list order.
        const QByteArray list = fx.runner.lists[0];
        QCOMPARE(list, guide < zeta ? QByteArray("docs/guide.txt\r\nzeta.txt\r\n")
                                    : QByteArray("zeta.txt\r\ndocs/guide.txt\r\n"));
        // The list held the names in lower case, yet the files come out under their stored names,
        // such as docs/Guide.txt, and with their directory. The full comparison also proves that
        // the two members not chosen stayed away.
        QCOMPARE(FilesIn(fx.dest.path()),
                 (QMap<QString, QByteArray>{{"docs/Guide.txt", kSources["docs/Guide.txt"]},
                                            {"zeta.txt", kSources["zeta.txt"]}}));
        // The panel starts afresh in the same mode.
        QCOMPARE(gMode, int(ModeUnarchive));
        QVERIFY(!fx.w.PartialExtract);
        QVERIFY(fx.w.UnZipOpt->isChecked() && fx.w.FileSel->isEnabled());
        QVERIFY(fx.w.UnZipFile->text().isEmpty() && fx.w.LstView->count() == 0);
        // The list must not outlive its run: a later one for a whole archive is expected to find
        // none.
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));
        QVERIFY(!QApplication::overrideCursor());
    }

    // Ctrl+A chooses every line, and a name typed in the view finds its line
    // as in any list; the list for pkunzip then holds every member in order.
    void everyLineByCtrlA() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        const QStringList names = WalkZipDirectory(fx.archive("ARC.ZIP")).names();
        fx.w.LstView->setFocus();
        // Searching by typed letters goes by the text of the line, and a member in a directory
        // starts with a slash there. So "/de" finds "/deep.bin" and not the full name
        // docs/sub/deep.bin.
        QTest::keyClicks(fx.w.LstView, "/de");
        QCOMPARE(fx.w.LstView->currentRow(), fx.lineOf("docs/sub/deep.bin"));
        QTest::keySequence(fx.w.LstView, QKeySequence::SelectAll);
        QList<int> all(names.size());
        // Fills the list with 0, 1, 2, 3, the rows expected when all are chosen.
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(fx.selectedRows(fx.w.LstView), all);
        QCOMPARE(fx.selectedRows(fx.w.LstAlt), all);
        QCOMPARE(fx.w.UnZipFile->text(), QStringLiteral("selected files"));
        fx.chooseDestination();
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        QCOMPARE(fx.runner.lists.value(0), (names.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(FilesIn(fx.dest.path()), kSources);
    }

    void wholeArchive() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        fx.chooseDestination();
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        // With no member chosen the arguments hold no @ entry and no list is written; pkunzip then
        // takes everything in the archive.
        QCOMPARE(fx.runner.commands.value(0).arguments,
                 (QStringList{fx.archive("ARC.ZIP"), "-d", fx.dest.path()}));
        QCOMPARE(fx.runner.lists.value(0), QByteArray("<none>"));
        QCOMPARE(FilesIn(fx.dest.path()), kSources);
    }

    void codeWord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("extracted");
        QTest::newRow("right code word, blanks after it") << kCodeWord + "   " << true;
        // Differs from the right word in the case of one letter, so this row also proves that
        // letter case counts.
        QTest::newRow("wrong code word") << "open sesame" << false;
    }
    void codeWord() {
        QFETCH(QString, typed);
        QFETCH(bool, extracted);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("Locked.zip");
        fx.decrypt([&](FrmDecrypt* d) {
            QTest::keyClicks(d->TxtDecrypt, typed);
            QTest::mouseClick(d->CmndOK, Qt::LeftButton);
        });
        // Blanks after the word are dropped and the one inside it stays: "Open sesame   " becomes
        // " -sOpen sesame".
        QCOMPARE(gPassSwitch, " -s" + typed.trimmed());
        fx.chooseDestination();
        fx.pressOK();

        // A wrong code word skips every member, and the message says so.
        QCOMPARE(fx.messages.headlines(),
                 QStringList{extracted ? "Unarchiving complete."
                                       : "Unarchiving failed. Some members were not extracted."});
        const CommandLine& run = fx.runner.commands.value(0);
        // The code word reaches the tool through its environment only.
        QCOMPARE(run.codeWord, typed.trimmed());
        // The arguments carry the switch without the word, as they could be seen by others in a
        // process list; the word itself is kept in a field of its own.
        QCOMPARE(run.arguments, (QStringList{fx.archive("Locked.zip"), "-s", "-d", fx.dest.path()}));
        QVERIFY(!run.maskedText().contains(typed.trimmed()));
        // The variable belongs in the tool's environment. If it were set in this process, every
        // later child process would inherit it.
        QVERIFY(!qEnvironmentVariableIsSet(kCodeWordVariable));
        const QMap<QString, QByteArray> none;
        QCOMPARE(FilesIn(fx.dest.path()), extracted ? kSources : none);
        // FilesIn sees files only, so this second look makes sure that no empty directory was left
        // behind either.
        if (!extracted)
            QVERIFY(QDir(fx.dest.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(gPassSwitch.isEmpty()); // the fresh panel forgets it
    }

    // Names in code page 437 and with letters beyond ASCII select exactly their
    // members, next to names that differ only in such a letter.
    void namesBeyondAscii() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.archive("names.zip");
        // Python writes this archive because the names need control over how they are stored. The
        // first two are plain ASCII placeholders; the last two go beyond ASCII, for which zipfile
        // sets the UTF-8 flag. The contents are numbered 0 to 3 and tell later which member was
        // extracted.
        QCOMPARE(
            RunTool("python3", {"-c",
                                "import sys, zipfile\n"
                                "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                "    names = ['QBER.TXT', 'XBER.TXT', '\\u00c4rger.txt', '\\u00e4rger.txt']\n"
                                "    for i, n in enumerate(names):\n"
                                "        entry = zipfile.ZipInfo(n)\n"
                                "        entry.create_system = 0\n"
                                "        z.writestr(entry, 'member %d' % i)\n",
                                zip}),
            0);
        // Two names as DOS stored them: made on DOS, code page 437, no UTF-8 flag (u and U umlaut).
        QByteArray bytes = ReadFile(zip);
        // One byte replaces one letter, so the name keeps its 8 bytes and all offsets in the
        // archive remain valid. The replacement reaches both the local header and the central
        // directory. The literal is split because B and E are hex digits and would otherwise be
        // read as part of the \x escape.
        bytes.replace("QBER.TXT", "\x81"
                                  "BER.TXT");
        bytes.replace("XBER.TXT", "\x9a"
                                  "BER.TXT");
        WriteFile(zip, bytes);
        // An independent tool confirms that the archive is still sound after the change; the
        // checksums cover the contents, not the names.
        QCOMPARE(RunTool("unzip", {"-tqq", zip}), 0);
        // The archive was created after the directory had been read, so the list has to read it
        // again before the name can be picked.
        fx.w.FileSel->refresh();
        fx.pickArchive("names.zip");
        // Byte 0x81 is a small u umlaut in code page 437, and the ASCII letters behind it are
        // lower-cased for the listing, hence this spelling.
        const int cp437 = fx.lineOf(u"\u00fcber.txt"_qs);
        const int utf8 = fx.lineOf(u"\u00c4rger.txt"_qs);
        QVERIFY(cp437 >= 0 && utf8 >= 0);
        QVERIFY(fx.lineOf(u"\u00dcber.txt"_qs) >= 0); // only A..Z are lower-cased
        fx.clickLine(cp437);
        fx.clickLine(utf8);
        fx.chooseDestination();
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        // Members 0 and 2 are the two clicked. Members 1 and 3 differ from them only in the case
        // of the umlaut, so a match that folded such letters would bring them along.
        QCOMPARE(FilesIn(fx.dest.path()), (QMap<QString, QByteArray>{{u"\u00fcBER.TXT"_qs, "member 0"},
                                                                     {u"\u00c4rger.txt"_qs, "member 2"}}));
    }

    void checksOfOK_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("clickMember");
        QTest::addColumn<QString>("message");
        // The leading blank is part of the message text. The rows follow the order of the checks:
        // the archive is asked for first, then the destination.
        QTest::newRow("no archive") << false << false << " Please select Zipfile.";
        QTest::newRow("a member clicked, no destination")
            << true << true << " Please select destination directory.";
    }
    void checksOfOK() {
        QFETCH(bool, pick);
        QFETCH(bool, clickMember);
        QFETCH(QString, message);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        if (pick)
            fx.pickArchive("ARC.ZIP");
        if (clickMember)
            fx.clickLine(1);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{message});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        // A refused OK must leave nothing behind: no run, no list file and no waiting cursor.
        QVERIFY(fx.runner.commands.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A choice emptied in the view is no job: it says so, runs nothing and
    // writes no list, and the panel stays as it was.
    void emptyMemberChoice_data() {
        QTest::addColumn<bool>("otherArchive");
        QTest::newRow("one line clicked twice") << false;
        QTest::newRow("a line clicked, then another archive") << true;
    }
    void emptyMemberChoice() {
        QFETCH(bool, otherArchive);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("Locked.zip");
        // The first click switches the panel to chosen members. Neither a second click on the same
        // line nor another archive switches it back, so in both rows OK meets that state with
        // nothing chosen. Treating this as a whole archive would extract files nobody asked for.
        fx.clickLine(2);
        if (otherArchive)
            fx.pickArchive("ARC.ZIP");
        else
            fx.clickLine(2);
        QVERIFY(fx.selectedRows(fx.w.LstAlt).isEmpty());
        fx.chooseDestination();
        fx.pressOK();
        QCOMPARE(fx.messages.texts(),
                 QStringList{" No files are selected in File Contents: nothing was unarchived."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        QVERIFY(fx.runner.commands.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));
        QVERIFY(QDir(fx.dest.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(fx.w.PartialExtract && fx.w.LstView->count() > 0);
        // The panel is not cleared as it is after a finished job: the archive picked last is still
        // set, so the user can choose members and press OK again.
        QCOMPARE(gUnzipSpec, fx.archive(otherArchive ? "ARC.ZIP" : "Locked.zip"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // One member chosen in the view extracts that member and no other, however
    // pkunzip's case-blind wild-card matching would read its name; an ordinary
    // name still goes as the listed name, and Ctrl+A takes every member.
    void exactChosenMembers_data() {
        QTest::addColumn<QByteArray>("chosen"); // stored name; empty for Ctrl+A
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("files");
        // A leading colon marks an exact stored name. The line break inside the name is written as
        // \x0A, since a raw one would end the line and leave two entries, a.txt and b.txt, both of
        // which exist as members.
        QTest::newRow("a line break") << QByteArray("a.txt\nb.txt") << QByteArray(":a.txt\\x0Ab.txt\r\n")
                                      << QStringList{"a.txt\nb.txt"};
        // Read without regard to case, the plain name would fit CASE.TXT as well, so the exact
        // form is used and keeps the capitals.
        QTest::newRow("case twins") << QByteArray("Case.txt") << QByteArray(":Case.txt\r\n")
                                    << QStringList{"Case.txt"};
        // As a pattern this name would also pick starX.txt, and the q?.txt of the next row would
        // also pick q1.txt.
        QTest::newRow("a star") << QByteArray("star*.txt") << QByteArray(":star*.txt\r\n")
                                << QStringList{"star*.txt"};
        QTest::newRow("a question mark")
            << QByteArray("q?.txt") << QByteArray(":q?.txt\r\n") << QStringList{"q?.txt"};
        // The backslash introduces escapes in the exact form and is therefore doubled. Without the
        // exact form the name could be taken for dir/sub/x.txt, a member of its own.
        QTest::newRow("a backslash against a slash")
            << QByteArray("dir/sub\\x.txt") << QByteArray(":dir/sub\\\\x.txt\r\n")
            << QStringList{"dir/sub\\x.txt"};
        // Nothing else in the archive fits this name, so it goes in the ordinary form: lower-cased
        // and without a colon.
        QTest::newRow("an ordinary name")
            << QByteArray("Unique.TXT") << QByteArray("unique.txt\r\n") << QStringList{"Unique.TXT"};
        // The empty list column means that the contents of the list are not compared in this row;
        // the extracted files are the proof.
        QTest::newRow("every member by Ctrl+A") << QByteArray() << QByteArray() << kTrickyNames;
    }
    void exactChosenMembers() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, list);
        QFETCH(QStringList, files);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.archive("names.zip");
        // Marks the members as made on Unix, so that a backslash in a name is an ordinary
        // character. Each member contains its own stored name.
        QCOMPARE(RunTool("python3", QStringList{"-c",
                                                "import sys, zipfile\n"
                                                "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                                "    for n in sys.argv[2:]:\n"
                                                "        entry = zipfile.ZipInfo(n)\n"
                                                "        entry.create_system = 3\n"
                                                "        z.writestr(entry, 'member ' + n)\n",
                                                zip} +
                                        kTrickyNames),
                 0);
        fx.w.FileSel->refresh();
        fx.pickArchive("names.zip");
        if (chosen.isEmpty()) {
            fx.w.LstView->setFocus();
            QTest::keySequence(fx.w.LstView, QKeySequence::SelectAll);
            QCOMPARE(fx.selectedRows(fx.w.LstAlt).size(), files.size());
        } else {
            // the listing keeps the order in which the members were written
            const int row = int(kTrickyNames.indexOf(QString::fromUtf8(chosen)));
            QVERIFY(row >= 0);
            fx.clickLine(row);
            QCOMPARE(fx.selectedRows(fx.w.LstAlt), QList<int>{row});
        }
        fx.chooseDestination();
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        QVERIFY(fx.runner.commands.value(0).maskedText().contains(" @temp.lst -d "));
        if (!list.isEmpty())
            QCOMPARE(fx.runner.lists.value(0), list);
        QMap<QString, QByteArray> expected;
        // Since the contents repeat the stored name, a file extracted under the right name but
        // from the wrong member is caught as well.
        for (const QString& file : files)
            expected.insert(file, "member " + file.toUtf8());
        QCOMPARE(FilesIn(fx.dest.path()), expected);
    }

    void expandAndRestore() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        // Top and height are noted before the first click, because widening and narrowing may
        // change only the left edge and the width.
        const int top = w.LstView->y();
        const int height = w.LstView->height();
        const int labelTop = w.LblCaption[4]->y();
        // The caption starts at 5880 twips, whereas Restore puts it at 6000, so the start value
        // cannot serve as the expected one further down.
        QCOMPARE(w.LblCaption[4]->x(), Twips(5880));
        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        QVERIFY(w.ViewExpanded);
        QCOMPARE(w.LstView->geometry(), QRect(Twips(4400), top, Twips(4700), height));
        QCOMPARE(w.CmndExpand->text(), QStringLiteral("Restore"));
        QVERIFY(w.LblCaption[3]->isHidden());
        QCOMPARE(w.LblCaption[4]->pos(), QPoint(Twips(4400), labelTop));
        QCOMPARE(w.LblCaption[4]->text(),
                 QStringLiteral("Filename            Bytes           Date           Time"));
        // The click on Expand hands the focus on to OK, so Enter then starts the job instead of
        // narrowing the view again.
        QCOMPARE(QApplication::focusWidget(), w.CmndOK);

        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        QVERIFY(!w.ViewExpanded);
        QCOMPARE(w.LstView->geometry(), QRect(Twips(7200), top, Twips(1815), height));
        QCOMPARE(w.CmndExpand->text(), QStringLiteral("Expand"));
        QVERIFY(!w.LblCaption[3]->isHidden());
        QCOMPARE(w.LblCaption[4]->pos(), QPoint(Twips(6000), labelTop));
        QCOMPARE(w.LblCaption[4]->text(), QStringLiteral("File Contents"));

        // Widened again, a single click in the directory list narrows it.
        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        QTest::mouseClick(w.DirSel->viewport(), Qt::LeftButton, {},
                          w.DirSel->visualItemRect(w.DirSel->item(0)).center());
        QVERIFY(!w.ViewExpanded);
        QCOMPARE(w.LstView->geometry(), QRect(Twips(7200), top, Twips(1815), height));
        QCOMPARE(w.LblCaption[4]->text(), QStringLiteral("File Contents"));
    }

    // The columns of the listing start at the two tab stops, however long a name.
    void columnsLineUp() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        ZipEntries members;
        members.append("short", false, 1, 0x1E6F, 0x72C3);
        // Sixty wide letters need far more room than the name column has, which is the case that
        // would push text into the size column.
        members.append(QByteArray(60, 'w'), false, 12345678, 0x1E6F, 0x72C3);
        w.LstView->appendEntries(members);
        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        const QImage image = w.LstView->viewport()->grab().toImage();
        // A column of the image that only background crosses, just before a
        // column of the first line starts.
        const QList<TabStopDelegate::Field> shown = w.LstView->shownFields(0);
        QCOMPARE(shown.size(), 3);
        const QRect second = w.LstView->lineRect(1);
        // The name field is left out, since nothing stands before it. For the size and the date
        // the test takes the pixel column two to the left of the field's start and goes down it
        // through the second line: one pixel unlike the topmost means that a letter crosses the
        // gap.
        for (const TabStopDelegate::Field& field : shown.mid(1)) {
            const int x = w.LstView->lineRect(0).left() + field.x - 2;
            for (int y = second.top(); y <= second.bottom(); ++y)
                QVERIFY2(image.pixel(x, y) == image.pixel(x, second.top()), "text runs into the next column");
        }
    }

    // A size is never cut short, and the dates of every line stand in one
    // column beside the largest size listed, up to the ten digits a member's
    // size can have.
    void sizesShownInFull_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("six digits") << qint64(123456);
        QTest::newRow("eight digits") << qint64(99999999);
        QTest::newRow("nine digits") << qint64(999999999);
        // The largest value that a 32-bit size field can hold, 2 to the power of 32 less 1, with
        // ten digits.
        QTest::newRow("the largest") << qint64(4294967295);
    }
    void sizesShownInFull() {
        QFETCH(qint64, size);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        const QFontMetrics metrics(fx.w.LstView->font());
        ZipEntries members;
        // The last two numbers are a DOS date and time. 0x1E6F splits into 15, 3 and 15: 1980 + 15
        // = 1995, March, the 15th. 0x72C3 splits into 14, 22 and 3, and seconds count in twos, so
        // the time is 14:22:06. This is the text expected below.
        members.append("small.doc", false, 7, 0x1E6F, 0x72C3);
        members.append("report.doc", false, quint64(size), 0x1E6F, 0x72C3);
        fx.w.LstView->appendEntries(members);
        // The narrow view is checked first, then the same view after Expand, as the columns must
        // hold in both widths.
        for (bool widened : {false, true}) {
            if (widened)
                QTest::mouseClick(fx.w.CmndExpand, Qt::LeftButton);
            const QList<TabStopDelegate::Field> small = fx.w.LstView->shownFields(0);
            const QList<TabStopDelegate::Field> fields = fx.w.LstView->shownFields(1);
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields[1].text, QStringLiteral(" ") + QString::number(size));
            QCOMPARE(fields[2].text, QStringLiteral("03/15/1995   14:22:06"));
            // The date has to start to the right of the last digit, measured in the view's own
            // font. The next two checks compare with the line of the 7-byte file: a long size must
            // move the columns for all lines, not just for its own.
            QVERIFY(fields[2].x > fields[1].x + metrics.horizontalAdvance(fields[1].text));
            QCOMPARE(fields[1].x, small[1].x);
            QCOMPARE(fields[2].x, small[2].x);
        }
    }

    // Widened, the view shows every field of a line and offers no sideways
    // scrolling; narrow, it scrolls just as far as the time column reaches.
    void sidewaysScrolling() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        ZipEntries members;
        // Forty lines are enough to bring up the vertical scroll bar, which takes width from the
        // view; the widened listing must fit even then. The number is padded to five digits, so 7
        // gives dir/file00007.txt and all names are equally long.
        for (int i = 0; i < 40; ++i)
            members.append(QStringLiteral("dir/file%1.txt").arg(i, 5, 10, QLatin1Char('0')).toLatin1(), false,
                           quint64(i), 0x1E6F, 0x72C3);
        w.LstView->appendEntries(members);
        QScrollBar* sideways = w.LstView->horizontalScrollBar();
        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        // The scroll bars settle in a later layout pass, so these checks are repeated until they
        // hold or time runs out.
        QTRY_VERIFY(w.LstView->verticalScrollBar()->isVisible());
        QTRY_COMPARE(sideways->maximum(), 0);

        QTest::mouseClick(w.CmndExpand, Qt::LeftButton);
        // The second tab stop is where the date and time start; adding the width of such a text
        // gives the right end of the longest line.
        const QList<int> stops = static_cast<TabStopDelegate*>(w.LstView->itemDelegate())->tabStops();
        const int end =
            stops.at(1) +
            QFontMetrics(w.LstView->font()).horizontalAdvance(QStringLiteral("03/15/1995   14:22:06"));
        QTRY_VERIFY(sideways->maximum() > 0);
        // The greatest scroll position plus the visible width is the rightmost point that can be
        // reached. It must take in the end of the time, with at most 16 pixels of empty room
        // beyond it.
        const int reach = sideways->maximum() + w.LstView->viewport()->width();
        QVERIFY2(reach >= end && reach <= end + 16,
                 qPrintable(QStringLiteral("reach %1, end %2").arg(reach).arg(end)));
    }

    // Enter (and the keypad's Enter) on the button that has the focus presses it,
    // as Space does.
    void enterOnAFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Expand, Return") << "CmndExpand" << int(Qt::Key_Return);
        QTest::newRow("Expand, keypad Enter") << "CmndExpand" << int(Qt::Key_Enter);
        QTest::newRow("OK") << "CmndOK" << int(Qt::Key_Return);
        QTest::newRow("a mode button") << "DBArchive" << int(Qt::Key_Return);
    }
    void enterOnAFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        // The controls carry their names as object names, which lets the rows name a button as
        // text.
        auto* target = w.findChild<QAbstractButton*>(button);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // The proof that the button was pressed is its own effect: the view widens, OK complains
        // because no archive has been picked, or the mode changes.
        if (button == "CmndExpand")
            QVERIFY(w.ViewExpanded);
        else if (button == "CmndOK")
            QCOMPARE(fx.messages.boxes.value(0).text, QStringLiteral(" Please select Zipfile."));
        else
            QCOMPARE(gMode, int(ModeArchive));
    }

    void keyboardOnTheOptionButtons() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.w.UnZipOpt->setFocus();
        QTest::keyClick(fx.w.UnZipOpt, Qt::Key_Down);
        QVERIFY(fx.w.UnArcDestDirOpt->isChecked());
        QVERIFY(!fx.w.FileSel->isEnabled());
        // Choosing the option takes the directory shown at that moment as the destination, here
        // the one with the archives, before another is picked.
        QCOMPARE(gDestDir, fx.arcs.path());
        QCOMPARE(fx.w.UnArcDestDir->text(), PathCaption(fx.arcs.path()));
        QTest::keyClick(fx.w.UnArcDestDirOpt, Qt::Key_Up);
        QVERIFY(fx.w.UnZipOpt->isChecked());
        QVERIFY(fx.w.FileSel->isEnabled());
    }

    void commentBoxSendsFocusToOK() {
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        fx.pickArchive("ARC.ZIP");
        // A click into the comment must not keep the keyboard there; the focus goes to OK and the
        // text is unchanged.
        QTest::mouseClick(fx.w.TxtShowCom->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), fx.w.CmndOK);
        QCOMPARE(fx.w.TxtShowCom->toPlainText(), QStringLiteral("The comment\nof two lines"));
    }

    void hintsAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("UnZipOpt") << "UnZipOpt"
                                  << "Select zipfile for unarchiving or viewing ";
        QTest::newRow("step 1") << "LblCaption(10)"
                                << "Select zipfile for unarchiving or viewing ";
        QTest::newRow("UnArcDestDirOpt") << "UnArcDestDirOpt"
                                         << "Select destination directory for unarchived files";
        QTest::newRow("step 2") << "LblCaption(11)"
                                << "Select destination directory for unarchived files";
        QTest::newRow("comment caption") << "LblCaption(20)"
                                         << "Select zipfile to view comments";
        QTest::newRow("CmndDecrypt") << "CmndDecrypt"
                                     << "Selects decryption option.";
        QTest::newRow("CmndExpand") << "CmndExpand"
                                    << "Expand file information";
        QTest::newRow("Frame4") << "Frame4"
                                << "";
    }
    void hintsAndNames() {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        // A text that no row expects, so a hint that was never written fails the test. This
        // matters most for Frame4, whose expected hint is empty: moving over it has to clear the
        // cue.
        fx.w.LblCue->setText("before");
        auto* widget = fx.w.findChild<QWidget*>(control);
        QVERIFY(widget);
        QPoint at(2, 2);
        if (control == "Frame4")
            at = QPoint(widget->width() - 4, widget->height() - 4);
        QTest::mouseMove(widget, at);
        QTRY_COMPARE(fx.w.LblCue->text(), hint);

        QCOMPARE(fx.w.LstView->accessibleName(), QStringLiteral("File Contents"));
        QCOMPARE(fx.w.TxtShowCom->accessibleName(), QStringLiteral("Selected Zip File Comments"));
        QCOMPARE(fx.w.Im[3]->accessibleName(), QStringLiteral("step 3 done"));
        QCOMPARE(fx.w.Im[4]->accessibleName(), QStringLiteral("step 4 done"));
    }

    // ------------------------------------------------------------ FrmDecrypt

    void decryptDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("close"); // OK, Enter, Cancel, Escape
        QTest::addColumn<QString>("passSwitch");
        // OK with nothing typed still sets the bare switch, unlike Cancel, which leaves the string
        // empty.
        QTest::newRow("empty box") << ""
                                   << "OK"
                                   << " -s";
        // Only the blanks at the end go; the one inside the word stays, and in the next row so do
        // the ones in front.
        QTest::newRow("blanks after it removed") << "Key 1  "
                                                 << "OK"
                                                 << " -sKey 1";
        QTest::newRow("blanks before it kept") << "  key"
                                               << "Enter"
                                               << " -s  key";
        QTest::newRow("Cancel clears an earlier one") << "key"
                                                      << "Cancel"
                                                      << "";
        QTest::newRow("Escape counts as Cancel") << "key"
                                                 << "Escape"
                                                 << "";
        // Enter on a button that has the focus presses that button.
        QTest::newRow("Tab to OK, Enter") << "key"
                                          << "Tab Enter"
                                          << " -skey";
        QTest::newRow("Tab to Cancel, Enter") << "key"
                                              << "Tab Tab Enter"
                                              << "";
    }
    void decryptDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, close);
        QFETCH(QString, passSwitch);
        GuiFixture fx;
        // An earlier value is in place before the dialog opens, so the rows expecting an empty
        // string prove that Cancel and Escape clear it and do not just leave it alone.
        gPassSwitch = " -searlier";
        FrmDecrypt d;
        QCOMPARE(d.windowTitle(), QString());
        QCOMPARE(d.TxtDecrypt->echoMode(), QLineEdit::Password);
        QCOMPARE(d.TxtDecrypt->accessibleName(), QStringLiteral("Enter Encryption Code"));
        QCOMPARE(d.Label1->text(), QStringLiteral("Enter Encryption Code"));
        QCOMPARE(d.TxtDecrypt->geometry(), TwipRect(840, 1080, 1815, 375));
        QCOMPARE(d.CmndOK->geometry(), TwipRect(840, 1920, 735, 495));
        QCOMPARE(d.CmndCancel->geometry(), TwipRect(1800, 1920, 735, 495));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_COMPARE(QApplication::focusWidget(), d.TxtDecrypt);
        QVERIFY(d.TxtDecrypt->text().isEmpty());
        QTest::keyClicks(d.TxtDecrypt, typed);
        if (close == "OK")
            QTest::mouseClick(d.CmndOK, Qt::LeftButton);
        else if (close == "Cancel")
            QTest::mouseClick(d.CmndCancel, Qt::LeftButton);
        else if (close.startsWith("Tab")) {
            // The number of presses is the number of times "Tab" stands in the row's text, so "Tab
            // Tab Enter" gives two. Each goes to the widget that has the focus by then, as the one
            // before moved it.
            for (int tabs = close.count("Tab"); tabs > 0; --tabs)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else
            QTest::keyClick(d.TxtDecrypt, close == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(gPassSwitch, passSwitch);
    }

    // The sunken bevel around the code box: dark above and left, white below and
    // right, drawn on every repaint.
    void decryptBevel() {
        GuiFixture fx;
        FrmDecrypt d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect box = d.TxtDecrypt->geometry();
        // The second round follows an update, so a bevel that was painted just once would be
        // missed there.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage image = d.grab().toImage();
            // The four points lie one pixel outside the box, at the middle of each side. The
            // bottom and right of a QRect are its last pixels inside, hence the + 1 there.
            QCOMPARE(QColor(image.pixel(box.center().x(), box.top() - 1)), QColor(128, 128, 128));
            QCOMPARE(QColor(image.pixel(box.left() - 1, box.center().y())), QColor(128, 128, 128));
            QCOMPARE(QColor(image.pixel(box.center().x(), box.bottom() + 1)), QColor(Qt::white));
            QCOMPARE(QColor(image.pixel(box.right() + 1, box.center().y())), QColor(Qt::white));
            d.update();
        }
    }

    // ------------------------------------------------------------ start-up

    // Opening an archive by its path (a recent item) leaves the keyboard on OK,
    // the step that remains, whichever control had it before.
    void openedArchiveLeavesTheFocusOnOK_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("the file list") << "FileSel";
        QTest::newRow("the contents view") << "LstView";
        QTest::newRow("the archive option") << "UnZipOpt";
    }
    void openedArchiveLeavesTheFocusOnOK() {
        QFETCH(QString, focused);
        UnarchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        // A focus widget is reported only while a window of the program is active, so the test
        // waits for that before it sets the focus.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        fx.pickArchive("ARC.ZIP");
        w.findChild<QWidget*>(focused)->setFocus();
        // Makes sure that the control named in the row really has the focus; otherwise the move to
        // OK would prove nothing.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
        w.OpenArchiveFromPath(fx.archive("Locked.zip"));
        QCOMPARE(QApplication::focusWidget(), w.CmndOK);
    }

    void archiveOnTheCommandLine_data() {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("quickDir"); // "dest": the test's destination
        // The three rows cover how the destination is found: without settings and with an
        // unreachable directory it is the one shown in the directory list; a Quick Unzip directory
        // that exists is taken itself. The word "dest" is a placeholder, since the temporary
        // directory does not exist yet when the rows are made.
        QTest::newRow("first run, absolute path") << false << false << "";
        QTest::newRow("relative path, Quick Unzip directory") << true << true << "dest";
        QTest::newRow("unreachable Quick Unzip directory") << true << false << "/no/such/dir";
    }
    void archiveOnTheCommandLine() {
        QFETCH(bool, settings);
        QFETCH(bool, relative);
        QFETCH(QString, quickDir);
        UnarchivePanel fx(false);
        QVERIFY(fx.ready);
        if (quickDir == "dest")
            quickDir = fx.dest.path();
        if (settings)
            fx.writeSettings(fx.programDir.path(), {}, quickDir);
        else
            QFile::remove(fx.path(kSettingsFile));
        // A blank and mixed letter case in both directory and file name: the path has to come
        // through whole and with its case kept.
        const QString spaced = fx.archive("My Archives/Big ZIP.ZIP");
        QDir().mkpath(QFileInfo(spaced).path());
        QVERIFY(QFile::copy(fx.archive("ARC.ZIP"), spaced));
        // The program is started in the archives' directory.
        QDir::setCurrent(fx.arcs.path());
        MainFrm& w = fx.w;
        // The relative path counts from the directory of the archives, yet Form_Load ends with the
        // program directory as the current one. It therefore has to be resolved before that
        // change, or the archive would not be found.
        QVERIFY(w.Form_Load(relative ? QStringLiteral("My Archives/Big ZIP.ZIP") : spaced));
        QCOMPARE(QDir::currentPath(), QDir(fx.programDir.path()).canonicalPath());

        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(gUnzipSpec, spaced); // letter case kept
        QCOMPARE(w.windowTitle(), QStringLiteral("UNARCHIVING"));
        QVERIFY(!w.Frame4->isHidden() && !w.Frame2->isHidden() && w.Frame1->isHidden());
        QCOMPARE(w.LstView->count(), WalkZipDirectory(spaced).lines().size());
        QCOMPARE(w.TxtShowCom->toPlainText(), QStringLiteral("The comment\nof two lines"));
        QCOMPARE(w.UnZipFile->text(), PathCaption(spaced));
        QVERIFY(!w.Im[3]->isHidden() && !w.Im[4]->isHidden());
        QVERIFY(w.UnArcDestDirOpt->isChecked() && !w.FileSel->isEnabled());
        // The expected destination: the Quick Unzip directory where it is usable, otherwise
        // whatever the directory list shows.
        const QString destination = quickDir == fx.dest.path() ? quickDir : w.DirSel->path();
        QCOMPARE(gDestDir, destination);
        QCOMPARE(w.UnArcDestDir->text(), PathCaption(destination));
        QCOMPARE(fx.messages.texts(), settings ? QStringList() : QStringList{kFirstRunText});

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QTest::qWait(50);
        QVERIFY(!w.configureDialog()); // the mode is 2 by now
        fx.pressOK();
        if (!settings) {
            // Entry 0 is the first-run text, so the complaint about the missing tool is entry 1.
            // Without settings the program does not know where the tools are, and nothing may be
            // run.
            QCOMPARE(fx.messages.texts().value(1), QStringLiteral(" Check PKZIP path, can't find PKZIP."));
            QVERIFY(fx.runner.commands.isEmpty());
        } else {
            QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
            // One file is looked up instead of comparing the whole directory, because the
            // directory shown in the list may hold other files besides the extracted ones.
            QCOMPARE(FilesIn(destination).value("zeta.txt"), kSources["zeta.txt"]);
        }
    }
};

// Supplies a main function with a QApplication, which widgets need. The generated file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestUnarchivePanel)
#include "tst_unarchivepanel.moc"
