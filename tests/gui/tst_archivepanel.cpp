// SPDX-License-Identifier: GPL-3.0-or-later
// The archive panel driven through the real window and the real tools: files
// clicked or a wild-card pattern, the name box, the destination, the comment, the
// options dialog and OK; the archives are read back with Info-ZIP and Python.

#include "ToolWindow.h"

#include "forms/OPTION.h"
#include "forms/ZIPFRM.h"
#include "modules/ArchiveTools.h"
#include "modules/Paths.h"
#include "platform/ToolRunner.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"
#include "tests/support/ToolHarness.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using namespace harness;

// The fixed day handed to the window in place of the real date, so that entries in the recent list
// can be predicted. The hand-written older entry in recentPathWithQuoteAndComma is dated 12/21/26,
// the day before.
const QDate kToday(2026, 12, 22);
// A code word used only by these tests; no check prints it.
const QString kCodeWord = QStringLiteral("Wh1te rabbit");

// Typed key by key; a letter beyond ASCII comes as a keyboard sends it, with its text.
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // Control signs in the test data, such as "\b" and "\r", are below 128 too, so they go
        // through keyClick and arrive as key presses.
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The main window in archive mode, started from a program directory that holds
// the real tools and names itself as their directory in line 1 of the settings,
// with the tools run in their console windows and a directory of files shown.
struct ArchivePanel : ToolWindow {
    // A failed QVERIFY or QCOMPARE here returns from the constructor only, so the test that built
    // the panel would carry on. That is why ready is set last and why a test checks it before
    // anything else.
    ArchivePanel() {
        if (!toolsInPlace)
            return;
        // Set before start(), so that the window already has the fixed day when it comes up.
        services.SetToday([] { return kToday; });
        // The four files tell the patterns apart: c.TXT has its extension in capitals, d.doc is
        // matched by *.* but not by *.txt, and sub/b.txt is reached only through subdirectories.
        WriteFile(dataPath("a.txt"), "alpha\n");
        WriteFile(dataPath("c.TXT"), "gamma\n");
        WriteFile(dataPath("d.doc"), "delta\n");
        WriteFile(dataPath("sub/b.txt"), "beta\n");
        QVERIFY(start(w.DBArchive, data.path()));
        QCOMPARE(gMode, int(ModeArchive));
        ready = true;
    }
    // The body runs before the members are destroyed, so the window closes while the data and dest
    // directories still exist.
    ~ArchivePanel() { w.close(); }

    QString dataPath(const QString& name) const { return QDir(data.path()).filePath(name); }
    QString archive(const QString& name) const { return QDir(dest.path()).filePath(name); }

    // The qualified name is needed: this one-argument clickFile hides the base's, and an
    // unqualified call with two arguments would not compile.
    void clickFile(const QString& name) { ToolWindow::clickFile(w.FileSelArc, name); }
    void typeName(const QString& text) {
        QTest::mouseClick(w.ZipFileName, Qt::LeftButton);
        TypeText(w.ZipFileName, text);
    }
    // The wild-card box's text replaced, then a click into it.
    void chooseWildCards(const QString& pattern) {
        QTest::keyClick(w.TxtWildCard, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.TxtWildCard, pattern);
        QTest::mouseClick(w.TxtWildCard, Qt::LeftButton);
    }
    // The mark comes first because the directory list serves both steps: while ZipOpt is marked it
    // shows where the files come from, and once files are clicked it is disabled until
    // ArcDirSelOpt is marked. A failed check here ends only this helper; the test goes on but is
    // recorded as failed.
    void chooseDestination(const QString& dir) {
        ToolWindow::clickMark(w.ArcDirSelOpt);
        QVERIFY(w.ArcDirSelOpt->isChecked());
        QCOMPARE(w.DirSel->setPath(dir), PathError::None);
    }
    void typeComment(const QString& text) {
        QTest::mouseClick(w.TxtComment1, Qt::LeftButton);
        QTest::keyClicks(w.TxtComment1, text);
    }
    // Opens the options dialog with Advanced and works it while it waits
    // modally; Done closes it whatever the steps did.
    void options(const std::function<void(FrmOptions*)>& steps) {
        bool seen = false;
        // Queued before the click, because the click does not return until the modal dialog has
        // closed. The timer then fires inside the dialog's own event loop. Capturing locals by
        // reference works for the same reason: options() is still on the stack while the steps
        // run.
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = w.findChild<FrmOptions*>(QStringLiteral("FrmOptions"));
            if (!dialog)
                return;
            // If no dialog is found, or it is not modal or not exposed in time, seen stays false
            // and the check after the click fails. The steps and Done still run on a dialog that
            // was found, so a failed wait does not leave it open.
            seen = dialog->isModal() && QTest::qWaitForWindowExposed(dialog);
            steps(dialog);
            QTest::mouseClick(dialog->CmndDone, Qt::LeftButton);
        });
        QTest::mouseClick(w.CmndAdv, Qt::LeftButton);
        QVERIFY(seen);
        // Either outcome will do: the dialog object is gone, or it is still a child of the window
        // but hidden.
        QVERIFY(!w.findChild<FrmOptions*>(QStringLiteral("FrmOptions")) ||
                !w.findChild<FrmOptions*>(QStringLiteral("FrmOptions"))->isVisible());
    }

    // The texts come in row order, so comparing them with the clicked names also checks the order
    // of the choice.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < w.List1->count(); ++i)
            names << w.List1->item(i)->text();
        return names;
    }
    // Meaningful only where the destination started empty and no recent entry was planted. It
    // looks for each trace of a run: a file in the destination, a visible recent item in the menu,
    // and a stored recent entry.
    bool nothingRun() const {
        return QDir(dest.path()).isEmpty() && !w.mnuAddOnItem[0]->isVisible() && gRecentZips[0].isEmpty();
    }

    // Sources and archives are kept in separate directories, so anything found in dest was put
    // there by the test or by the tools.
    QTemporaryDir data;
    QTemporaryDir dest;
    bool ready = false;
};

} // namespace

// Each test builds its own ArchivePanel and makes its choices by clicks and keys, looking at
// globals such as gFileSpec or gDestDir along the way. Those that run a tool or meet a check then
// press OK and look at the message boxes, the disk and the archive. Answers to boxes have to be
// queued before OK, since the boxes come up while it is being handled. The _data slots supply the
// rows for the tests of the same name.
class TestArchivePanel : public QObject {
    Q_OBJECT
private slots:
    void clickedFilesWithNameDestinationAndComment_data() {
        QTest::addColumn<QString>("typed"); // "\b" is Backspace
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comment");
        // The full stop, the asterisk and the Backspace are all refused, which leaves "myfile123".
        // The name stops at eight characters, so the 3 is dropped as the ninth and "myfile12"
        // remains.
        QTest::newRow("refused keys") << "my.fi*le\b123"
                                      << "myfile12"
                                      << "Backup of the week";
        // The comment batch runs through the shell: the archive's name stays one word.
        QTest::newRow("signs the shell knows") << "'$(id)&"
                                               << "'$(id)&"
                                               << "$(touch gotcha) `x` ; \"";
    }
    void clickedFilesWithNameDestinationAndComment() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, comment);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        fx.clickFile("c.TXT");
        QCOMPARE(fx.listed(), (QStringList{"a.txt", "c.TXT"}));
        fx.typeName(typed);
        QCOMPARE(fx.w.ZipFileName->text(), name);
        fx.chooseDestination(fx.dest.path());
        QCOMPARE(gDestDir, QDir(fx.dest.path()).absolutePath());
        QCOMPARE(fx.w.DestDsp->text(), PathCaption(gDestDir));
        fx.typeComment(comment);
        QVERIFY(!fx.w.Im[9]->isHidden());
        fx.pressOK();

        // Comparing the whole list also proves that no other box came up during the run.
        QCOMPARE(fx.messages.texts(), QStringList{name + ".zip made."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Information);
        const QString zip = fx.archive(name + ".zip");
        QVERIFY(UnzipTestPasses(zip));
        // The clicked files are stored under their bare names, although the list handed to the
        // tool holds their full paths.
        QCOMPARE(ZipNames(zip), (QStringList{"a.txt", "c.TXT"}));
        QCOMPARE(ZipComment(zip), comment);
        // A menu caption doubles "&", so that it is shown and not taken for an accelerator.
        QCOMPARE(fx.w.mnuAddOnItem[0]->text(), RecentEntry(zip, kToday).replace("&", "&&"));
        QVERIFY(fx.w.mnuAddOnItem[0]->isVisible());
        // The list of files and the comment text are working files for a single run, and neither
        // may be left in the program directory afterwards.
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));
        QVERIFY(!QFileInfo::exists(fx.path(kTempText)));
        // The second row's comment holds $(touch gotcha). A shell that expanded it would leave
        // this file behind, so its absence shows that the comment was passed on as plain text.
        QVERIFY(!QFileInfo::exists(fx.path("gotcha")));
        // The panel starts afresh in the same mode.
        QCOMPARE(gMode, int(ModeArchive));
        QVERIFY(fx.w.ZipOpt->isChecked());
        QVERIFY(fx.w.ZipFileName->text().isEmpty() && fx.w.DestDsp->text().isEmpty());
        // An override cursor left set would stay in force for the whole application, not just for
        // this panel.
        QVERIFY(!QApplication::overrideCursor());
    }

    // An archive made in a directory whose name holds a quote and a comma: the
    // next start reads its entry whole, with the entry before it and the Quick
    // Unzip directory in their places.
    void recentPathWithQuoteAndComma() {
        ArchivePanel fx;
        QVERIFY(fx.ready);
        // The same shape as a real entry: the date, two blanks, then the path.
        // RecentArchivePath(1) has to give back only the path part.
        const QString older = QStringLiteral("12/21/26  /arc/older.zip");
        const QString quick = fx.dest.path() + "/quick \"q\", here";
        // Planted in the globals before the run, so that they are saved along with the new
        // archive. The new entry takes place 0 and pushes this one to place 1.
        gRecentZips[0] = older;
        gQuickDir = quick;
        const QString dir = fx.dest.path() + "/say \"hi\", bob";
        QVERIFY(QDir().mkpath(dir));
        fx.clickFile("a.txt");
        fx.typeName("x");
        fx.chooseDestination(dir);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"x.zip made."});
        const QString zip = dir + "/x.zip";
        QVERIFY(UnzipTestPasses(zip));

        // With the globals emptied, the values checked below can only have come from the saved
        // settings. The boxes are cleared as well, because "x.zip made." is still among them and
        // would fail the check that loading shows none.
        ResetGlobals();
        fx.messages.boxes.clear();
        QVERIFY(fx.w.Form_Load(QString()));
        QVERIFY(fx.messages.boxes.isEmpty());
        QCOMPARE(gRecentZips[0], RecentEntry(zip, kToday));
        QCOMPARE(gRecentZips[1], older);
        // A path cut at its quote or comma would push the rest along, and a piece could turn up in
        // this third place.
        QVERIFY(gRecentZips[2].isEmpty());
        QCOMPARE(gQuickDir, quick);
        QCOMPARE(fx.w.RecentArchivePath(0), zip);
        QCOMPARE(fx.w.RecentArchivePath(1), QStringLiteral("/arc/older.zip"));
    }

    void existingArchive_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("made");
        QTest::newRow("add to it") << MsgAnswer::Yes << QStringList{"a.txt", "d.doc"} << "old.zip made.";
        QTest::newRow("leave it") << MsgAnswer::No << QStringList{"d.doc"} << "";
    }
    void existingArchive() {
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, members);
        QFETCH(QString, made);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.archive("old.zip");
        // Makes the archive beforehand with the client's own zip. The j option drops the
        // directory, so the member is called d.doc and not by its full path.
        QCOMPARE(Run(Client("zip"), {"-qj", zip, fx.dataPath("d.doc")}, QDir::tempPath()).exitCode, 0);
        fx.clickFile("a.txt");
        fx.typeName("old");
        fx.chooseDestination(fx.dest.path());
        fx.typeComment("set in both cases");
        fx.messages.answers.enqueue(answer);
        fx.pressOK();

        // The question comes in both rows. The "made" box follows only after Yes, and the empty
        // string in the other row stands for its absence.
        QStringList boxes{"Zipfile exists, add files?"};
        if (!made.isEmpty())
            boxes << made;
        QCOMPARE(fx.messages.texts(), boxes);
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Question);
        QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::YesNo);
        // After No the archive still holds d.doc alone; after Yes a.txt has joined it and d.doc is
        // kept.
        QCOMPARE(ZipNames(zip), members);
        QVERIFY(UnzipTestPasses(zip));
        // The comment follows whatever became of the run.
        QCOMPARE(ZipComment(zip), QStringLiteral("set in both cases"));
        QCOMPARE(fx.w.mnuAddOnItem[0]->isVisible(), answer == MsgAnswer::Yes);
    }

    void wildCards_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<QStringList>("members");
        // The pattern ignores the case of letters, so *.txt takes c.TXT as well. A file from below
        // keeps its subdirectory in its member name, as in sub/b.txt.
        QTest::newRow("*.txt with subdirectories")
            << "*.txt" << true << QStringList{"a.txt", "c.TXT", "sub/b.txt"};
        QTest::newRow("*.txt without") << "*.txt" << false << QStringList{"a.txt", "c.TXT"};
        QTest::newRow("*.* with subdirectories")
            << "*.*" << true << QStringList{"a.txt", "c.TXT", "d.doc", "sub/b.txt"};
        QTest::newRow("*.* without") << "*.*" << false << QStringList{"a.txt", "c.TXT", "d.doc"};
    }
    void wildCards() {
        QFETCH(QString, pattern);
        QFETCH(bool, recurse);
        QFETCH(QStringList, members);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.chooseWildCards(pattern);
        QCOMPARE(gFileSpec, fx.dataPath(pattern));
        QCOMPARE(fx.w.SelArcFiles->text(), PathCaption(gFileSpec));
        QVERIFY(!fx.w.Im[0]->isHidden());
        // Check1 comes up marked, so a click on it turns subdirectories off. In the other rows the
        // dialog is only opened and closed, which must leave gRecurse true.
        fx.options([recurse](FrmOptions* d) {
            if (!recurse)
                ToolWindow::clickMark(d->Check1);
        });
        QCOMPARE(gRecurse, recurse);
        fx.typeName("wild");
        fx.chooseDestination(fx.dest.path());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"wild.zip made."});
        const QString zip = fx.archive("wild.zip");
        QVERIFY(UnzipTestPasses(zip));
        QCOMPARE(ZipNames(zip), members);
        QVERIFY(ZipComment(zip).isEmpty());
        // No comment was typed, so the batch that sets one must be missing or empty; leftover
        // commands in it would belong to some other archive.
        QVERIFY(!QFileInfo::exists(fx.path(kCommentBat)) || fx.readFile(kCommentBat).isEmpty());
        QCOMPARE(gRecurse, recurse); // the choice lasts for the run
    }

    void encryption() {
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        fx.clickFile("d.doc");
        fx.options([](FrmOptions* d) {
            ToolWindow::clickMark(d->Check3);
            QTest::keyClicks(d->TxtEncrypt, kCodeWord);
        });
        // QVERIFY and not QCOMPARE, since a failing QCOMPARE would print both values and with them
        // the code word.
        QVERIFY(gPassSwitch == "-s" + kCodeWord + " ");
        fx.typeName("secret");
        fx.chooseDestination(fx.dest.path());
        fx.pressOK();

        QCOMPARE(fx.messages.boxes.size(), 2);
        const ShownBox confirm = fx.messages.boxes[0];
        QCOMPARE(confirm.title, QStringLiteral("ENCRYPTION ENABLED"));
        // The box shows one asterisk for each character, the blank included: twelve for this code
        // word.
        QCOMPARE(confirm.text, "Encryption code = " + QString(kCodeWord.size(), '*'));
        QCOMPARE(confirm.icon, MsgIcon::Exclamation);
        QCOMPARE(confirm.buttons, MsgButtons::OkCancel);
        QCOMPARE(fx.messages.boxes[1].text, QStringLiteral("secret.zip made."));

        const QString zip = fx.archive("secret.zip");
        QVERIFY(UnzipTestPasses(zip, kCodeWord));
        // Without this, the check above would also pass for an archive that was not encrypted at
        // all.
        QVERIFY(!UnzipTestPasses(zip, "wrong word"));
        QCOMPARE(ReadWithPython(zip, kCodeWord), (QStringList{"a.txt", "d.doc"}));
        QVERIFY(ReadWithPython(zip, QString()).isEmpty());
        // The code word must not reach the settings file, where it would lie readable after the
        // program ends.
        QVERIFY(!fx.readFile(kSettingsFile).contains(kCodeWord.toUtf8()));
        QVERIFY(gPassSwitch.isEmpty()); // the panel started afresh
    }

    void cancelledEncryptionRunsNothing() {
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        fx.options([](FrmOptions* d) {
            ToolWindow::clickMark(d->Check3);
            QTest::keyClicks(d->TxtEncrypt, kCodeWord);
        });
        fx.typeName("secret");
        fx.chooseDestination(fx.dest.path());
        // A comment is typed so that the check on the text file below means something: cancelling
        // here must also stop the comment, unlike answering No to adding to an existing archive,
        // where the comment is still set.
        fx.typeComment("not set");
        fx.messages.answers.enqueue(MsgAnswer::Cancel);
        fx.pressOK();

        QCOMPARE(fx.messages.boxes.size(), 1);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("ENCRYPTION ENABLED"));
        QVERIFY(fx.nothingRun());
        QVERIFY(!QFileInfo::exists(fx.path(kTempText)));
        // A completed run empties the name box. A cancelled one leaves the choice standing, so
        // that OK can be pressed again.
        QCOMPARE(fx.w.ZipFileName->text(), QStringLiteral("secret"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void moveFilesDeletesSourcesOfAVerifiedArchive() {
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        fx.clickFile("c.TXT");
        fx.options([](FrmOptions* d) { ToolWindow::clickMark(d->Check4); });
        QCOMPARE(gMoveSwitch, QStringLiteral("-m "));
        fx.typeName("moved");
        fx.chooseDestination(fx.dest.path());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"moved.zip made."});
        const QString zip = fx.archive("moved.zip");
        QVERIFY(UnzipTestPasses(zip));
        QCOMPARE(ZipNames(zip), (QStringList{"a.txt", "c.TXT"}));
        QVERIFY(!QFileInfo::exists(fx.dataPath("a.txt")));
        QVERIFY(!QFileInfo::exists(fx.dataPath("c.TXT")));
        // Only the files that were chosen are removed; their neighbours in the same directory and
        // below it stay.
        QVERIFY(QFileInfo::exists(fx.dataPath("d.doc")));
        QVERIFY(QFileInfo::exists(fx.dataPath("sub/b.txt")));
    }

    void moveFilesKeepsSourcesWhenNoArchiveIsWritten_data() {
        QTest::addColumn<bool>("destinationBecomesFile");
        QTest::newRow("destination replaced by a file") << true;
        QTest::newRow("archive name taken by a directory") << false;
    }
    void moveFilesKeepsSourcesWhenNoArchiveIsWritten() {
        QFETCH(bool, destinationBecomesFile);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("a.txt");
        fx.clickFile("c.TXT");
        fx.options([](FrmOptions* d) { ToolWindow::clickMark(d->Check4); });
        fx.typeName("moved");
        const QString target = fx.archive("out");
        QVERIFY(QDir().mkpath(target));
        fx.chooseDestination(target);
        // The destination is spoilt only after it was chosen, because choosing it needs a
        // directory that exists. Either way zip cannot open its output: in one row "out" is now a
        // plain file, in the other a directory already has the name moved.zip.
        if (destinationBecomesFile) {
            QVERIFY(QDir(target).removeRecursively());
            WriteFile(target, "a file where the directory was\n");
        } else {
            QVERIFY(QDir().mkpath(target + "/moved.zip"));
        }
        fx.pressOK();

        QCOMPARE(fx.messages.headlines(), QStringList{"Archive Failure"});
        QVERIFY2(fx.messages.texts()[0].contains("can't open the zipfile"),
                 qPrintable(fx.messages.texts()[0]));
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("UNKNOWN ERROR"));
        // An archive never made takes no place in the recent list.
        QVERIFY(!fx.w.mnuAddOnItem[0]->isVisible());
        // Read back rather than just looked for, so that a source emptied or cut short would be
        // noticed too.
        QFile a(fx.dataPath("a.txt"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("alpha\n"));
        QVERIFY(QFileInfo::exists(fx.dataPath("c.TXT")));
    }

    void fileClicks_data() {
        QTest::addColumn<QStringList>("extraFiles");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("chosen");
        // A second click on a chosen file neither adds it again nor takes it out.
        QTest::newRow("the same file twice")
            << QStringList{} << QStringList{"a.txt", "a.txt"} << QStringList{"a.txt"};
        // A.B is the beginning of A.BAT, which is already in the list. A search for the bare name
        // in the list's text would take it as chosen and drop it.
        QTest::newRow("a name that begins a chosen one")
            << QStringList{"A.BAT", "A.B"} << QStringList{"A.BAT", "A.B"} << QStringList{"A.BAT", "A.B"};
        QTest::newRow("a shorter name in other letters")
            << QStringList{"C.T"} << QStringList{"c.TXT", "C.T"} << QStringList{"c.TXT", "C.T"};
        // Names that differ only in the case of their letters are two files here, and both are
        // taken. The third click repeats a.txt exactly and adds nothing. The row needs a file
        // system that tells the two names apart.
        QTest::newRow("the same name in other letters")
            << QStringList{"A.TXT"} << QStringList{"a.txt", "A.TXT", "a.txt"}
            << QStringList{"a.txt", "A.TXT"};
        QTest::newRow("a longer name after a shorter")
            << QStringList{"A.BAT", "A.B"} << QStringList{"A.B", "A.BAT"} << QStringList{"A.B", "A.BAT"};
        QTest::newRow("two files") << QStringList{} << QStringList{"c.TXT", "a.txt"}
                                   << QStringList{"c.TXT", "a.txt"};
    }
    void fileClicks() {
        QFETCH(QStringList, extraFiles);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, chosen);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        for (const QString& name : extraFiles)
            WriteFile(fx.dataPath(name), "x\n");
        // The extra files were written after the window had filled its list, so without a refresh
        // there would be no rows for them to click.
        fx.w.FileSelArc->refresh();
        for (const QString& name : clicks)
            fx.clickFile(name);

        QCOMPARE(fx.listed(), chosen);
        // The list box appears from the second file on; a single file is shown only in the label.
        QCOMPARE(fx.w.List1->isHidden(), chosen.size() < 2);
        QByteArray lines;
        // One line for each file in the order chosen, each a full path in UTF-8 ended by CR LF,
        // the last one included.
        for (const QString& name : chosen)
            lines += fx.dataPath(name).toUtf8() + "\r\n";
        QCOMPARE(fx.readFile(kTempList), lines);
        QCOMPARE(gFileSpec, QStringLiteral("@temp.lst"));
        // The label follows the last click, not the last entry. For the clicks a.txt, A.TXT, a.txt
        // it names a.txt, although A.TXT ends the list.
        QCOMPARE(fx.w.SelArcFiles->text(), PathCaption(fx.dataPath(clicks.last())));
        QVERIFY(!fx.w.Im[0]->isHidden());
    }

    void enabledStatesThroughTheChoice() {
        ArchivePanel fx;
        QVERIFY(fx.ready);
        MainFrm& w = fx.w;
        fx.clickFile("a.txt");
        QVERIFY(!w.SelArcFiles->isHidden() && w.List1->isHidden());
        // After one file the drive and directory are fixed, but a wild card may still replace the
        // choice. The second file below closes that way as well.
        QVERIFY(!w.DriveSel->isEnabled() && !w.DirSel->isEnabled() && w.TxtWildCard->isEnabled());

        fx.clickFile("c.TXT");
        QVERIFY(w.SelArcFiles->isHidden());
        QVERIFY(!w.List1->isHidden() && !w.LblCaption[16]->isHidden());
        QCOMPARE(fx.listed(), (QStringList{"a.txt", "c.TXT"}));
        QVERIFY(!w.DriveSel->isEnabled() && !w.DirSel->isEnabled() && !w.TxtWildCard->isEnabled());

        // Starting the choice over leaves the three disabled.
        ToolWindow::clickMark(w.ZipOpt);
        QCOMPARE(w.List1->count(), 0);
        QVERIFY(w.List1->isHidden() && w.LblCaption[16]->isHidden() && w.Im[0]->isHidden());
        QVERIFY(gFileSpec.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.path(kTempList)));
        QVERIFY(!w.SelArcFiles->isHidden() && w.SelArcFiles->text().isEmpty());
        QVERIFY(w.FileSelArc->isEnabled());
        QVERIFY(!w.DriveSel->isEnabled() && !w.DirSel->isEnabled() && !w.TxtWildCard->isEnabled());
        // A click into the disabled wild-card box chooses nothing.
        QTest::mouseClick(w.TxtWildCard, Qt::LeftButton);
        QVERIFY(gFileSpec.isEmpty());

        ToolWindow::clickMark(w.ArcDirSelOpt);
        QVERIFY(!w.ZipOpt->isChecked());
        // The drive and directory lists now serve to pick the destination, so they open again
        // while the file list is shut and the wild-card box hidden.
        QVERIFY(w.DriveSel->isEnabled() && w.DirSel->isEnabled());
        QVERIFY(!w.FileSelArc->isEnabled() && w.TxtWildCard->isHidden());
        ToolWindow::clickMark(w.ZipOpt);
        // Going back to ZipOpt brings the box into view again, still disabled from the earlier
        // choice.
        QVERIFY(!w.TxtWildCard->isHidden() && !w.TxtWildCard->isEnabled());

        // Only a mode button enables the wild-card box again.
        QTest::mouseClick(w.DBArchive, Qt::LeftButton);
        QVERIFY(w.TxtWildCard->isEnabled() && !w.TxtWildCard->isHidden());
    }

    void wildCardSpecOfTheDirectoryList_data() {
        QTest::addColumn<QString>("dir"); // below the data directory; "/" is the root
        QTest::newRow("root") << "/";
        QTest::newRow("subdirectory") << "x/y";
    }
    void wildCardSpecOfTheDirectoryList() {
        QFETCH(QString, dir);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        const QString path = dir == "/" ? dir : fx.dataPath(dir);
        QVERIFY(QDir().mkpath(path));
        QCOMPARE(fx.w.DirSel->setPath(path), PathError::None);
        fx.chooseWildCards("*.txt");
        const QString pattern = dir == "/" ? QStringLiteral("/*.txt") : path + "/*.txt";
        QCOMPARE(gFileSpec, pattern);
        QCOMPARE(fx.w.SelArcFiles->text(), PathCaption(pattern));
        // The pattern follows what is typed in the box.
        QTest::keyClick(fx.w.TxtWildCard, Qt::Key_End);
        QTest::keyClicks(fx.w.TxtWildCard, "x");
        QCOMPARE(gFileSpec, pattern + "x");
    }

    void nameBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys"); // pressed after the typed text
        QTest::addColumn<QString>("more");    // typed after the keys
        QTest::addColumn<QString>("result");
        const QList<int> none;
        QTest::newRow("full stop and asterisk") << "my.fi*le" << none << ""
                                                << "myfile";
        // All the refused signs stand between two accepted letters, so "ab" shows both that none
        // got in and that typing goes on after them.
        QTest::newRow("every refused sign") << "a\"*+./:;<=>?\\|b" << none << ""
                                            << "ab";
        QTest::newRow("blank and Enter") << "a b\rc" << none << ""
                                         << "abc";
        // Backspace is refused like the other signs, so "abc" stays whole. A wrong letter can
        // still be taken out with Delete, as a later row shows.
        QTest::newRow("Backspace") << "abc\b" << none << ""
                                   << "abc";
        QTest::newRow("a ninth character") << "ABCDEFGHI" << none << ""
                                           << "ABCDEFGH";
        // "!" and "~" are the first and last printable ASCII signs after the blank. The text is
        // exactly eight characters long, so the limit on length cannot hide a refusal.
        QTest::newRow("the accepted edges") << "!~#$%&'@" << none << ""
                                            << "!~#$%&'@";
        QTest::newRow("beyond the ASCII range") << QString::fromUtf8("n\xc3\xa9") << none << ""
                                                << "n";
        // Delete arrives with the text DEL, 0x7f, so a filter that looked only at a key's text
        // would refuse it. Home and then Delete must turn "abc" into "bc".
        QTest::newRow("Delete still deletes") << "abc" << QList<int>{Qt::Key_Home, Qt::Key_Delete} << ""
                                              << "bc";
        QTest::newRow("arrows still move") << "ac" << QList<int>{Qt::Key_Left} << "b"
                                           << "abc";
    }
    void nameBox() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, more);
        QFETCH(QString, result);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        fx.typeName(typed);
        // With the texts a keyboard gives these keys: DEL for Delete, none for the others.
        for (int key : keys)
            QTest::sendKeyEvent(QTest::Click, fx.w.ZipFileName, Qt::Key(key),
                                key == Qt::Key_Delete ? QString(QChar(0x7f)) : QString(), Qt::NoModifier);
        TypeText(fx.w.ZipFileName, more);
        QCOMPARE(fx.w.ZipFileName->text(), result);
        // The mark for the name step shows as soon as the box holds any text.
        QCOMPARE(fx.w.Im[1]->isHidden(), result.isEmpty());
    }

    void checksInTheirOrder_data() {
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<QString>("message");
        // Only the first missing item is reported, in the order files, name, destination. That is
        // why "no name, no destination" asks for the name. The leading blank in two of the
        // messages is part of the text compared.
        QTest::newRow("nothing chosen") << false << false << false << "Please select file to archive.";
        QTest::newRow("no files") << false << true << true << "Please select file to archive.";
        QTest::newRow("no name") << true << false << true << " Please enter ZIPFILE name.";
        QTest::newRow("no name, no destination") << true << false << false << " Please enter ZIPFILE name.";
        QTest::newRow("no destination") << true << true << false << " Please select destination directory.";
    }
    void checksInTheirOrder() {
        QFETCH(bool, files);
        QFETCH(bool, name);
        QFETCH(bool, destination);
        QFETCH(QString, message);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        if (files)
            fx.clickFile("a.txt");
        if (name)
            fx.typeName("named");
        if (destination)
            fx.chooseDestination(fx.dest.path());
        fx.typeComment("a comment");
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{message});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        QVERIFY(fx.nothingRun());
        QVERIFY(!QFileInfo::exists(fx.path(kTempText)));
        // The panel stays as it was.
        QCOMPARE(fx.w.TxtComment1->text(), QStringLiteral("a comment"));
        // The list file is written when a file is clicked, not on OK, so it is there exactly in
        // the rows that clicked one. A refused OK does not remove it.
        QCOMPARE(QFileInfo::exists(fx.path(kTempList)), files);
        QVERIFY(!QApplication::overrideCursor());
    }

    void hints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint"); // "before": the line keeps its text
        QTest::newRow("ZipOpt")
            << "ZipOpt"
            << "Select files for archiving using Drive, Directory, File Select  or Wild Cards";
        QTest::newRow("step 3") << "LblCaption(8)"
                                << "Select destination directory for zipfile using directory select box";
        QTest::newRow("ArcDirSelOpt")
            << "ArcDirSelOpt"
            << "Select destination directory for zipfile using directory select box";
        QTest::newRow("ZipFileName") << "ZipFileName"
                                     << "Type desired name for zipfile";
        QTest::newRow("TxtWildCard") << "TxtWildCard"
                                     << "Click to select all files and subdirectories, or modify wild cards";
        QTest::newRow("CmndAdv") << "CmndAdv"
                                 << "Selects advanced archive options.";
        QTest::newRow("FileSelArc") << "FileSelArc"
                                    << "Click on one or more files";
        QTest::newRow("ENTER COMMENT (OPTIONAL)") << "LblCaption(22)"
                                                  << "Enter comment to be attached to zipfile";
        // An empty hint means that the line is cleared, which is different from "before", where
        // moving the mouse must leave it alone.
        QTest::newRow("Frame3's empty area") << "Frame3"
                                             << "";
        QTest::newRow("a path label has none") << "DestDsp"
                                               << "before";
        QTest::newRow("the list's caption has none") << "LblCaption(16)"
                                                     << "";
        QTest::newRow("the extension has none") << "LblCaption(9)"
                                                << "";
    }
    void hints() {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        ArchivePanel fx;
        QVERIFY(fx.ready);
        if (control == "LblCaption(16)") { // shown with two files chosen
            fx.clickFile("a.txt");
            fx.clickFile("c.TXT");
        }
        fx.w.DestDsp->setText("/somewhere  selected");
        QWidget* target = fx.w.findChild<QWidget*>(control);
        QVERIFY(target);
        QVERIFY(target->isVisible());
        QPoint spot(4, target->height() / 2);
        if (target == fx.w.Frame3) {
            // A spot of the panel that no control covers.
            for (int y = 2; y < target->height() && target->childAt(spot); y += 4)
                for (int x = 2; x < target->width() && target->childAt(spot); x += 4)
                    spot = QPoint(x, y);
            QVERIFY(!target->childAt(spot));
        }
        // A list widget gets its mouse events through its viewport, so the move has to be sent
        // there.
        if (auto* list = qobject_cast<QListWidget*>(target))
            target = list->viewport();
        // A known text set just before the move, so that both a change and the lack of one can be
        // seen.
        fx.w.LblCue->setText("before");
        QTest::mouseMove(target, spot);
        // QTRY_COMPARE passes as soon as the values agree, so on an unchanged line it would
        // succeed before a late hint could arrive. The short wait gives such a hint time to show
        // up.
        if (hint == "before") {
            QTest::qWait(20);
            QCOMPARE(fx.w.LblCue->text(), hint);
        } else {
            QTRY_COMPARE(fx.w.LblCue->text(), hint);
        }
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestArchivePanel)
#include "tst_archivepanel.moc"
