// SPDX-License-Identifier: GPL-3.0-or-later
// The comment panel driven through the real window and the real tools: an
// archive picked loads its comment into the box, OK writes "temp.txt" and runs
// the comment batch; the archives are read back with zipinfo and Python.

#include "PanelDriver.h"
#include "ZipChecks.h"

#include "modules/CommentBox.h"
#include "modules/Paths.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"

#include <QApplication>
#include <QClipboard>

using namespace zipchecks;

namespace {

// The mark the box shows in place of a line break. Expected box texts are built with it, while
// expected comment bytes use CR LF.
const QString kMark(kLineBreakMark);
// The empty line puts two breaks side by side, and the indent shows whether leading spaces
// survive.
const QByteArray kMultiLine = "First line\r\nSecond line\r\n\r\n  indented";
// Bytes above 0x7F in code page 437: 0x82 is é, and 0xB0 to 0xB2 are the three shades the box has
// to show as ░▒▓.
const QByteArray kCodePage = "Caf\x82 \xb0\xb1\xb2\r\nline two";
// 202 bytes, well over the 120 characters at which typing stops.
const QByteArray kLong = QByteArray(150, 'x') + " and fifty more characters past the typing limit....";

// The main window in comment mode with the real tools; the file list shows a
// directory of archives made by Python's zipfile (a.txt and sub/b.txt each),
// one without a comment and several with one.
struct CommentPanel : PanelDriver {
    // A failed QVERIFY or QCOMPARE in here only leaves the constructor, and the test would go on
    // with a half-built fixture. So ready is set last, and each test checks it before anything
    // else.
    CommentPanel() {
        // The comments travel as hex, since they hold line breaks and bytes that are not plain
        // text. cut.zip loses 30 of the 35 bytes that its end record (22) and comment (13) take
        // up, so only 5 remain. front.zip gets 19 bytes put before the archive, which shifts
        // everything away from the offsets stored in it. The big comments reach 65,535 bytes, the
        // most that the format's two-byte length field can express.
        const RunResult made = harness::Run(
            "python3",
            {"-c",
             "import sys, zipfile\n"
             "for name, comment in [('plain', b''), ('noted', b'Weekly backup'),\n"
             "                      ('multi', bytes.fromhex(sys.argv[1])),\n"
             "                      ('old', bytes.fromhex(sys.argv[2])),\n"
             "                      ('long', bytes.fromhex(sys.argv[3]))]:\n"
             "    with zipfile.ZipFile(name + '.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
             "        z.writestr(zipfile.ZipInfo('a.txt', (2020, 5, 17, 10, 30, 0)), 'alpha\\n')\n"
             "        z.writestr(zipfile.ZipInfo('sub/b.txt', (2021, 1, 2, 3, 4, 6)), 'beta\\n')\n"
             "        z.comment = comment\n"
             "for name, comment in [('big65534', b'y' * 65534), ('big65535', b'x' * 65535),\n"
             "                      ('bigcrlf', b'z' * 65533 + b'\\r\\n')]:\n"
             "    with zipfile.ZipFile(name + '.zip', 'w') as z:\n"
             "        z.writestr('a.txt', 'alpha\\n')\n"
             "        z.comment = comment\n"
             "data = open('noted.zip', 'rb').read()\n"
             "open('cut.zip', 'wb').write(data[:len(data) - 30])\n"
             "with zipfile.ZipFile('front.zip', 'w') as z:\n"
             "    z.writestr('a.txt', 'alpha\\n')\n"
             "    z.comment = b'Its own comment'\n"
             "data = open('front.zip', 'rb').read()\n"
             "open('front.zip', 'wb').write(b'MZ program in front' + data)\n",
             kMultiLine.toHex(), kCodePage.toHex(), kLong.toHex()},
            arc.path());
        QCOMPARE(made.exitCode, 0);

        // What "temp.txt" holds while the batch runs, and whether the pointer
        // is the hourglass meanwhile.
        onConsole = [this](ConsoleWindow*) {
            tempTexts << readFile(kTempText);
            // Once seen, the hourglass stays recorded, whatever later runs show.
            hourglass = hourglass || QApplication::overrideCursor();
        };
        // The hook above is set before the window is started, so that no console is missed.
        QVERIFY(start(w.DBComment, arc.path()));
        QCOMPARE(gMode, int(ModeComment));
        ready = true;
    }

    QString zip(const QString& name) const { return QDir(arc.path()).filePath(name); }

    // This name hides the base class's clickFile, so the call has to be qualified; without that it
    // would not reach the two-argument version.
    void clickFile(const QString& name) { PanelDriver::clickFile(w.FileSel, name); }
    // The box's text replaced as a person does it: all selected, then typed over.
    void typeComment(const QString& text) {
        // The click puts the focus in the box, and Ctrl+A makes the first key typed replace the
        // old text.
        QTest::mouseClick(w.TxtComment, Qt::LeftButton);
        QTest::keyClick(w.TxtComment, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no key at all and would leave the selected text standing,
        // so emptying needs Delete.
        if (text.isEmpty())
            QTest::keyClick(w.TxtComment, Qt::Key_Delete);
        else
            QTest::keyClicks(w.TxtComment, text);
    }

    // Removed together with the fixture, so each test and each data row works on freshly made
    // archives.
    QTemporaryDir arc;
    // One entry for each call of onConsole, so its length also shows how many times the batch ran.
    QList<QByteArray> tempTexts;
    bool hourglass = false;
    bool ready = false;
};

} // namespace

// Each test builds its own CommentPanel, acts through clicks and keys, and then compares the box,
// the globals such as gZipFile, the recorded messages and the archive on disk. The _data slots
// supply the rows for the test of the same name. Expected archive contents are read from the file
// again after OK, not taken from the window.
class TestCommentPanel : public QObject {
    Q_OBJECT
private slots:
    void setTwiceInARow() {
        CommentPanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.zip("plain.zip");
        // Taken before the first OK and compared at the end: setting a comment must leave the
        // records of both members as they were.
        const QStringList members = MemberRecords(zip);
        QCOMPARE(members.size(), 2);
        fx.clickFile("plain.zip");
        // gFileSpec is the bare name, gZipFile the full path.
        QCOMPARE(gFileSpec, QStringLiteral("plain.zip"));
        QCOMPARE(gZipFile, zip);
        QCOMPARE(fx.w.LblCommentDir->text(), PathCaption(zip));
        // Im[7] marks the archive as picked and Im[8] the comment as present. plain.zip has no
        // comment, so the second stays hidden until something is typed.
        QVERIFY(!fx.w.Im[7]->isHidden());
        QVERIFY(fx.w.Im[8]->isHidden());
        QVERIFY(fx.w.TxtComment->text().isEmpty());
        // Picking an archive moves the focus to the box, ready for typing.
        QCOMPARE(fx.w.focusWidget(), fx.w.TxtComment);

        fx.typeComment("First comment");
        QVERIFY(!fx.w.Im[8]->isHidden());
        fx.pressOK();
        QCOMPARE(ZipinfoComment(zip), QByteArray("First comment"));

        // No second pick is made: the archive stays selected after OK. Quotes, & and $( ) have a
        // meaning to a shell, so this also checks that the text reaches the archive literally.
        fx.typeComment("Second comment, with 'quotes' & $(signs)");
        fx.pressOK();
        QCOMPARE(ZipinfoComment(zip), QByteArray("Second comment, with 'quotes' & $(signs)"));
        QCOMPARE(CommentBytes(zip), QByteArray("Second comment, with 'quotes' & $(signs)"));

        // "temp.txt" held one line each time and is gone; no box, no hourglass.
        QCOMPARE(fx.tempTexts,
                 (QList<QByteArray>{"First comment\r\n", "Second comment, with 'quotes' & $(signs)\r\n"}));
        QVERIFY(!QFileInfo::exists(fx.path(kTempText)));
        // Two OKs and still one line: the batch file is written anew each time, not added to.
        QCOMPARE(fx.readFile(kCommentBat).count('\n'), 1);
        QVERIFY(fx.messages.boxes.isEmpty());
        QVERIFY(!fx.hourglass);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(MemberRecords(zip), members);
        // unzip -t reads every member and checks its CRC; exit code 0 means that no error was
        // found.
        QCOMPARE(harness::Run("unzip", {"-tqq", zip}).exitCode, 0);
        // The panel is not reset.
        QCOMPARE(gMode, int(ModeComment));
        QCOMPARE(gZipFile, zip);
        QCOMPARE(fx.w.LblCommentDir->text(), PathCaption(zip));
        QCOMPARE(fx.w.TxtComment->text(), QStringLiteral("Second comment, with 'quotes' & $(signs)"));
        QVERIFY(!fx.w.Im[7]->isHidden() && !fx.w.Im[8]->isHidden());
    }

    // A loaded comment is shown whole, readable and with its lines marked, and
    // OK without an edit leaves the archive byte for byte as it was.
    void loadedAndSavedUnchanged_data() {
        // archive is the file picked, shown the exact text the box must then hold, with each CR LF
        // as one mark.
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << "noted.zip"
                                  << "Weekly backup";
        QTest::newRow("several lines") << "multi.zip"
                                       << "First line" + kMark + "Second line" + kMark + kMark + "  indented";
        QTest::newRow("code page 437") << "old.zip" << QString::fromUtf8("Café ░▒▓") + kMark + "line two";
        // The limit applies to typing; a loaded comment of 202 characters must appear uncut.
        QTest::newRow("past the typing limit") << "long.zip" << QString::fromLatin1(kLong);
        QTest::newRow("65,534 bytes") << "big65534.zip" << QString(65534, 'y');
        // The line end added in "temp.txt" makes the file 65,537 bytes long, yet the comment must
        // stay at 65,535.
        QTest::newRow("65,535 bytes, the longest") << "big65535.zip" << QString(65535, 'x');
        // The comment's own last CR LF is followed in "temp.txt" by the added one. Only the added
        // one may be dropped when the comment is set.
        QTest::newRow("65,535 bytes ending in a line break") << "bigcrlf.zip" << QString(65533, 'z') + kMark;
    }
    void loadedAndSavedUnchanged() {
        QFETCH(QString, archive);
        QFETCH(QString, shown);
        CommentPanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.zip(archive);
        // All three readings are taken before the archive is picked, so that they describe the
        // untouched file.
        const QByteArray before = ReadFile(zip);
        const QByteArray comment = CommentBytes(zip);
        const QByteArray shownByZipinfo = ZipinfoComment(zip);
        fx.clickFile(archive);
        QCOMPARE(fx.w.TxtComment->text(), shown);
        QVERIFY(!fx.w.Im[7]->isHidden() && !fx.w.Im[8]->isHidden());
        fx.pressOK();

        // The file holds the comment's original bytes, not the box's text: marks are CR LF again
        // and é is 0x82. One CR LF is added at the end.
        QCOMPARE(fx.tempTexts, QList<QByteArray>{comment + "\r\n"});
        QCOMPARE(CommentBytes(zip), comment);
        // zipinfo prints line breaks and high bytes in its own way, so its output is compared with
        // its own earlier output and not with the raw comment.
        QCOMPARE(ZipinfoComment(zip), shownByZipinfo);
        QCOMPARE(ReadFile(zip), before);
        // The console text is passed as the failure message, so a failing row shows what the tools
        // printed.
        QVERIFY2(!fx.consoleText.contains("pkzip:"), qPrintable(fx.consoleText));
        QVERIFY(fx.messages.boxes.isEmpty());
    }

    void editedKeepsItsLineBreaks() {
        CommentPanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.zip("multi.zip");
        const QStringList members = MemberRecords(zip);
        fx.clickFile("multi.zip");
        // The cursor is moved explicitly, so the result does not depend on where loading or
        // focusing leaves it.
        QTest::keyClick(fx.w.TxtComment, Qt::Key_End);
        QTest::keyClicks(fx.w.TxtComment, " more");
        // The empty line goes: the cursor after the second mark, one Backspace.
        QTest::keyClick(fx.w.TxtComment, Qt::Key_Home);
        // Each underscore stands for one mark, so this is 10 + 1 + 11 + 1 = 23 steps. Backspace
        // then removes the second of the three marks, and the third still separates "Second line"
        // from the indented one.
        for (int i = 0; i < int(QByteArray("First line_Second line_").size()); ++i)
            QTest::keyClick(fx.w.TxtComment, Qt::Key_Right);
        QTest::keyClick(fx.w.TxtComment, Qt::Key_Backspace);
        fx.pressOK();
        // One break fewer and the new ending; the indent and the remaining breaks are as loaded.
        QCOMPARE(CommentBytes(zip), QByteArray("First line\r\nSecond line\r\n  indented more"));
        // zipinfo shows each line end as a line feed.
        QCOMPARE(ZipinfoComment(zip), QByteArray("First line\nSecond line\n  indented more"));
        QCOMPARE(MemberRecords(zip), members);
    }

    void nextArchive_data() {
        // next is the archive picked after noted.zip, and shown is what the box must hold then.
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("shown");
        QTest::newRow("without a comment: the box empties") << "plain.zip"
                                                            << "";
        QTest::newRow("cut short of its end record: the box empties") << "cut.zip"
                                                                      << "";
        QTest::newRow("data in front: the box empties") << "front.zip"
                                                        << "";
    }
    void nextArchive() {
        QFETCH(QString, next);
        QFETCH(QString, shown);
        CommentPanel fx;
        QVERIFY(fx.ready);
        // Loads a comment first, so that there is text and a step mark which the next pick could
        // wrongly keep or clear.
        fx.clickFile("noted.zip");
        QCOMPARE(fx.w.TxtComment->text(), QStringLiteral("Weekly backup"));
        fx.clickFile(next);
        QCOMPARE(gZipFile, fx.zip(next));
        QCOMPARE(fx.w.TxtComment->text(), shown);
        // Emptying the box does not take the mark away.
        QVERIFY(!fx.w.Im[8]->isHidden());
    }

    // An archive whose comment the walk does not reach never gets the comment
    // of the archive picked before it; only a comment typed for it is set.
    void unreadCommentNotWritten_data() {
        // Both archives come from the fixture with a comment that the panel cannot load, unlike
        // plain.zip, which has none.
        QTest::addColumn<QString>("archive");
        QTest::newRow("data in front") << "front.zip";
        QTest::newRow("cut short of its end record") << "cut.zip";
    }
    void unreadCommentNotWritten() {
        QFETCH(QString, archive);
        CommentPanel fx;
        QVERIFY(fx.ready);
        const QString zip = fx.zip(archive);
        const QByteArray before = ReadFile(zip);
        // Puts "Weekly backup" in the box first; this is the text that must not end up in the
        // second archive.
        fx.clickFile("noted.zip");
        fx.clickFile(archive);
        QVERIFY(fx.w.TxtComment->text().isEmpty());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(),
                 QStringList{"The comment of " + archive +
                             " could not be read; nothing was written. Type the comment it is to have and "
                             "press OK again."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        // No console was opened, so the refusal comes before the batch is run.
        QCOMPARE(fx.consoles, 0);
        QCOMPARE(ReadFile(zip), before);

        // Typed, even emptied again, the box holds what the user wants.
        fx.typeComment("x");
        fx.typeComment(QString());
        fx.pressOK();
        QCOMPARE(fx.messages.texts().last(), QStringLiteral(" Please enter comments."));
        fx.typeComment("Typed for it");
        fx.pressOK();
        // A single entry: neither of the two refused OKs got as far as the batch.
        QCOMPARE(fx.tempTexts, QList<QByteArray>{"Typed for it\r\n"});
        QCOMPARE(fx.consoles, 1);
    }

    // A name's first letter typed in the file list picks that archive.
    void pickedWithTheKeyboard() {
        CommentPanel fx;
        QVERIFY(fx.ready);
        fx.w.FileSel->setFocus();
        // noted.zip is the only archive here that begins with n, so one key is enough to identify
        // it.
        QTest::keyClick(fx.w.FileSel, Qt::Key_N);
        QCOMPARE(gZipFile, fx.zip("noted.zip"));
        QCOMPARE(fx.w.TxtComment->text(), QStringLiteral("Weekly backup"));
        QVERIFY(!fx.w.Im[7]->isHidden() && !fx.w.Im[8]->isHidden());
        // The focus leaves the list with the pick, so further keys go into the comment.
        QCOMPARE(fx.w.focusWidget(), fx.w.TxtComment);
    }

    // Pasted lines keep their breaks: marked in the box, CR LF in the comment.
    void pastedLines() {
        CommentPanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("plain.zip");
        // One bare LF and one CR LF; each must become a single mark, not one or two depending on
        // its kind.
        QApplication::clipboard()->setText("to do:\n- back up\r\n- rest");
        // Text typed before and after the paste shows that it goes in at the cursor and replaces
        // nothing.
        QTest::keyClicks(fx.w.TxtComment, "Notes ");
        QTest::keyClick(fx.w.TxtComment, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(fx.w.TxtComment, "!");
        QCOMPARE(fx.w.TxtComment->text(), "Notes to do:" + kMark + "- back up" + kMark + "- rest!");
        fx.pressOK();
        // The bare LF also comes out as CR LF.
        QCOMPARE(CommentBytes(fx.zip("plain.zip")), QByteArray("Notes to do:\r\n- back up\r\n- rest!"));
    }

    void typingLimit() {
        CommentPanel fx;
        QVERIFY(fx.ready);
        fx.clickFile("plain.zip");
        // Five characters over the limit: the first 120 stay and the rest are dropped.
        fx.typeComment(QString(125, 'a'));
        QCOMPARE(fx.w.TxtComment->text(), QString(120, 'a'));

        // A longer loaded comment is kept, may be shortened, never lengthened.
        fx.clickFile("long.zip");
        const QString loaded = QString::fromLatin1(kLong);
        QCOMPARE(fx.w.TxtComment->text(), loaded);
        QTest::keyClick(fx.w.TxtComment, Qt::Key_End);
        // At 202 characters the box is over the limit already, so the key changes nothing.
        QTest::keyClicks(fx.w.TxtComment, "z");
        QCOMPARE(fx.w.TxtComment->text(), loaded);
        QTest::keyClick(fx.w.TxtComment, Qt::Key_Backspace);
        // Even after one character is deleted there is no room to type: 201 is still over 120. The
        // limit does not move up to the loaded length.
        QTest::keyClicks(fx.w.TxtComment, "yz");
        QCOMPARE(fx.w.TxtComment->text(), loaded.chopped(1));
        fx.pressOK();
        QCOMPARE(CommentBytes(fx.zip("long.zip")), kLong.chopped(1));
    }

    void checks_data() {
        // archive says whether one is picked before OK, message is the one text expected.
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("message");
        // The box is empty in this row too, yet only this message may appear, so the archive is
        // checked before the comment.
        QTest::newRow("no archive") << false << " Please select Zipfile.";
        QTest::newRow("box emptied") << true << " Please enter comments.";
    }
    void checks() {
        QFETCH(bool, archive);
        QFETCH(QString, message);
        CommentPanel fx;
        QVERIFY(fx.ready);
        const QByteArray before = ReadFile(fx.zip("noted.zip"));
        if (archive)
            fx.clickFile("noted.zip");
        // In the row with an archive this removes the loaded "Weekly backup"; otherwise the box
        // would not be empty.
        fx.typeComment(QString());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{message});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        // No batch ran, none was written, and the archive is unchanged: a failed check stops
        // before any of these.
        QVERIFY(fx.tempTexts.isEmpty());
        QVERIFY(!QFileInfo::exists(fx.path(kCommentBat)));
        QCOMPARE(ReadFile(fx.zip("noted.zip")), before);
        // The failed check leaves an empty "temp.txt"; the next OK's line is its only one.
        QVERIFY(QFileInfo::exists(fx.path(kTempText)));
        QVERIFY(fx.readFile(kTempText).isEmpty());
        // The other row has picked the archive already. Picking loads its old comment, which
        // typeComment then replaces.
        if (!archive)
            fx.clickFile("noted.zip");
        fx.typeComment("fixed");
        fx.pressOK();
        // One line only, so nothing is left over from the failed attempt.
        QCOMPARE(fx.tempTexts, QList<QByteArray>{"fixed\r\n"});
        QCOMPARE(CommentBytes(fx.zip("noted.zip")), QByteArray("fixed"));
    }

    void hintsAndNames_data() {
        // Controls are given by name, with the index in brackets for members of an array, and
        // verifyHint finds them by that text.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        // Hints are compared as written, so the double space here and the trailing space in the
        // step 1 rows belong to the expected text.
        QTest::newRow("TxtComment") << "TxtComment"
                                    << "Enter or edit  zipfile comment";
        QTest::newRow("step 1") << "LblCaption(15)"
                                << "Select zipfile to attach information comment ";
        QTest::newRow("SELECT ZIPFILE TO COMMENT") << "LblCaption(18)"
                                                   << "Select zipfile to attach information comment ";
        QTest::newRow("step 2") << "LblCaption(17)"
                                << "Type comments in text box";
        QTest::newRow("ENTER COMMENT") << "LblCaption(19)"
                                       << "Type comments in text box";
    }
    void hintsAndNames() {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        CommentPanel fx;
        QVERIFY(fx.ready);
        fx.verifyHint(control, hint);
        // These names do not depend on the row. Im has no text of its own here, so the accessible
        // name tells which step a mark belongs to.
        QCOMPARE(fx.w.TxtComment->accessibleName(), QStringLiteral("ENTER COMMENT"));
        QCOMPARE(fx.w.Im[7]->accessibleName(), QStringLiteral("step 7 done"));
        QCOMPARE(fx.w.Im[8]->accessibleName(), QStringLiteral("step 8 done"));
    }
};

// Supplies main with a QApplication, which widgets and the clipboard need. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCommentPanel)
#include "tst_commentpanel.moc"
