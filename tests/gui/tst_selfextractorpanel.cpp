// SPDX-License-Identifier: GPL-3.0-or-later
// The self-extractor panel driven through the real window and the real tools:
// an archive picked, a destination chosen (in either order), OK runs zip2exe in
// its console window; the program it makes is run and read back with Info-ZIP.

#include "PanelDriver.h"
#include "ZipChecks.h"

#include "modules/Paths.h"
#include "modules/ZipDirectory.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"

#include <QApplication>
#include <QRadioButton>

using namespace zipchecks;

namespace {

// A code word used only by these tests.
const QByteArray kCodeWord = "open sesame";

// The main window in self-extractor mode, the file list showing the archive
// directory, which holds BACKUP.zip made by Info-ZIP: a.txt, sub/b.txt and the
// encrypted secret.txt.
struct SelfPanel : PanelDriver {
    SelfPanel() {
        WriteFile(arcPath("a.txt"), "alpha\n");
        WriteFile(arcPath("sub/b.txt"), "beta\n");
        WriteFile(arcPath("secret.txt"), "the treasure\n");
        QCOMPARE(harness::Run("zip", {"-qr", "BACKUP.zip", "a.txt", "sub"}, arc.path()).exitCode, 0);
        QCOMPARE(
            harness::Run("zip", {"-q", "-P", kCodeWord, "BACKUP.zip", "secret.txt"}, arc.path()).exitCode, 0);
        for (const char* name : {"a.txt", "sub/b.txt", "secret.txt"})
            QVERIFY(QFile::remove(arcPath(name)));
        onConsole = [this](ConsoleWindow* console) {
            if (!consoleAnswer.isEmpty()) {
                QTest::keyClicks(console->TxtInput, consoleAnswer);
                QTest::keyClick(console->TxtInput, Qt::Key_Return);
            }
        };
        QVERIFY(start(w.DBSelf, arc.path()));
        QCOMPARE(gMode, int(ModeSelf));
        ready = true;
    }

    QString arcPath(const QString& name) const { return QDir(arc.path()).filePath(name); }
    QString outPath(const QString& name) const { return QDir(out.path()).filePath(name); }

    void clickFile(const QString& name) { PanelDriver::clickFile(w.FileSel, name); }
    void chooseDestination(const QString& dir) {
        clickMark(w.SelfDestDirOpt);
        QVERIFY(w.SelfDestDirOpt->isChecked());
        QCOMPARE(w.DirSel->setPath(dir), PathError::None);
    }

    // The panel as entering the mode leaves it.
    void verifyFresh() {
        QCOMPARE(gMode, int(ModeSelf));
        QCOMPARE(w.windowTitle(), QStringLiteral("MAKING SELF EXTRACTOR"));
        QVERIFY(w.SelfZipOpt->isChecked() && !w.SelfDestDirOpt->isChecked());
        QVERIFY(w.FileSel->isEnabled());
        QVERIFY(w.LblSelf->text().isEmpty() && w.SelfDestDir->text().isEmpty());
        QVERIFY(gSelfZipPath.isEmpty() && gFileSpec.isEmpty());
        QVERIFY(w.Im[5]->isHidden() && w.Im[6]->isHidden());
        QVERIFY(!QApplication::overrideCursor());
    }

    QTemporaryDir arc;
    QTemporaryDir out;
    QTemporaryDir run;
    QString consoleAnswer; // typed into the console as soon as it opens
    bool ready = false;
};

} // namespace

class TestSelfExtractorPanel : public QObject {
    Q_OBJECT
private slots:
    void converts_data() {
        QTest::addColumn<bool>("destinationFirst");
        QTest::newRow("archive, then another directory") << false;
        // The disabled list refuses the archive until SelfZipOpt is selected
        // again; the destination is then the archive's own directory, where the
        // list still stands.
        QTest::newRow("destination first") << true;
    }
    void converts() {
        QFETCH(bool, destinationFirst);
        SelfPanel fx;
        QVERIFY(fx.ready);
        const QString destination = destinationFirst ? fx.arc.path() : fx.out.path();
        if (destinationFirst) {
            fx.chooseDestination(destination);
            QVERIFY(!fx.w.FileSel->isEnabled());
            fx.clickFile("BACKUP.zip");
            QVERIFY(gSelfZipPath.isEmpty() && fx.w.Im[5]->isHidden());
            fx.pressOK();
            QCOMPARE(fx.messages.texts(), QStringList{" Please select Zipfile."});
            fx.messages.boxes.clear();
            fx.clickMark(fx.w.SelfZipOpt);
            QVERIFY(fx.w.FileSel->isEnabled());
            fx.clickFile("BACKUP.zip");
        } else {
            fx.clickFile("BACKUP.zip");
            fx.chooseDestination(destination);
        }
        QCOMPARE(gFileSpec, QStringLiteral("BACKUP.zip"));
        QCOMPARE(gSelfZipPath, fx.arcPath("BACKUP.zip"));
        QCOMPARE(gDestDir, QDir(destination).absolutePath());
        QCOMPARE(fx.w.LblSelf->text(), PathCaption(gSelfZipPath));
        QCOMPARE(fx.w.SelfDestDir->text(), PathCaption(gDestDir));
        QVERIFY(!fx.w.Im[5]->isHidden() && !fx.w.Im[6]->isHidden());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"BACKUP.exe made"});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Information);
        QCOMPARE(fx.consoles, 1);
        if (!destinationFirst)
            QVERIFY(!QFileInfo::exists(fx.arcPath("BACKUP.exe")));
        const QString exe = QDir(destination).filePath("BACKUP.exe");
        QVERIFY(QFileInfo(exe).isExecutable());
        fx.verifyFresh();

        // Still an archive for Info-ZIP: listed, and every member tests with the code word.
        const RunResult listing = harness::Run("unzip", {"-l", exe});
        QCOMPARE(listing.exitCode, 0);
        for (const char* name : {" a.txt\n", " secret.txt\n", " sub/\n", " sub/b.txt\n"})
            QVERIFY2(listing.out.contains(name), listing.out.constData());
        QCOMPARE(harness::Run("unzip", {"-tqq", "-P", kCodeWord, exe}).exitCode, 0);
        // The program's own reader walks from the first byte, and a program does
        // not start with a member: it lists nothing.
        const ZipListing walked = WalkZipDirectory(exe);
        QVERIFY(walked.lines().isEmpty() && !walked.commentFound);

        // Run where a person would run it, answering the code word it asks for.
        const RunResult extracted = harness::Run(exe, {}, fx.run.path(), kCodeWord + "\n");
        QCOMPARE(extracted.exitCode, 0);
        const QDir ran(fx.run.path());
        QCOMPARE(ReadFile(ran.filePath("a.txt")), QByteArray("alpha\n"));
        QCOMPARE(ReadFile(ran.filePath("sub/b.txt")), QByteArray("beta\n"));
        QCOMPARE(ReadFile(ran.filePath("secret.txt")), QByteArray("the treasure\n"));
    }

    void existingProgram_data() {
        QTest::addColumn<bool>("beside");           // an old BACKUP.exe beside the archive
        QTest::addColumn<bool>("inDestination");    // an old BACKUP.exe in another destination
        QTest::addColumn<MsgAnswer>("answer");      // to the window's question
        QTest::addColumn<QString>("consoleAnswer"); // typed into the console; "" nobody answers
        QTest::addColumn<bool>("made");
        QTest::addColumn<bool>("prompted"); // the console shows zip2exe's question
        // The destination is the archive's own directory: one question, in the
        // window; the runner gives zip2exe that answer, so nobody has to type it.
        QTest::newRow("beside, destination the same, Yes")
            << true << false << MsgAnswer::Yes << "" << true << true;
        QTest::newRow("beside, destination the same, No")
            << true << false << MsgAnswer::No << "" << false << false;
        QTest::newRow("beside only, Yes") << true << false << MsgAnswer::Yes << "" << true << false;
        // No question from the window: the console asks for the one it writes.
        QTest::newRow("only in the destination, y") << false << true << MsgAnswer::Yes << "y" << true << true;
        QTest::newRow("only in the destination, n")
            << false << true << MsgAnswer::Yes << "n" << false << true;
        // Yes to the one beside the archive says nothing about another file.
        QTest::newRow("both, Yes, console n") << true << true << MsgAnswer::Yes << "n" << false << true;
    }
    void existingProgram() {
        QFETCH(bool, beside);
        QFETCH(bool, inDestination);
        QFETCH(MsgAnswer, answer);
        QFETCH(QString, consoleAnswer);
        QFETCH(bool, made);
        QFETCH(bool, prompted);
        SelfPanel fx;
        QVERIFY(fx.ready);
        const bool sameDirectory = QString(QTest::currentDataTag()).contains("destination the same");
        const QString destination = sameDirectory ? fx.arc.path() : fx.out.path();
        if (beside)
            WriteFile(fx.arcPath("BACKUP.exe"), "old beside\n");
        if (inDestination)
            WriteFile(fx.outPath("BACKUP.exe"), "old in destination\n");
        fx.consoleAnswer = consoleAnswer;
        fx.messages.answers.enqueue(answer);
        fx.clickFile("BACKUP.zip");
        fx.chooseDestination(destination);
        fx.pressOK();

        QStringList boxes;
        if (beside)
            boxes << fx.arcPath("BACKUP.exe") + " exists, overwrite?";
        if (!beside || answer == MsgAnswer::Yes)
            boxes << (made ? "BACKUP.exe made" : "BACKUP.zip conversion unsuccessful!");
        QCOMPARE(fx.messages.headlines(), boxes);
        if (beside) {
            QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Question);
            QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::YesNo);
        }
        QCOMPARE(fx.consoles, (beside && answer == MsgAnswer::No) ? 0 : 1);
        QCOMPARE(fx.consoleText.contains("BACKUP.exe exists, overwrite (y/n)?"), prompted);

        const QString written = QDir(destination).filePath("BACKUP.exe");
        QCOMPARE(ReadFile(written).startsWith("\x7f"
                                              "ELF"),
                 made);
        if (made)
            QCOMPARE(harness::Run("unzip", {"-tqq", "-P", kCodeWord, written}).exitCode, 0);
        if (beside && !sameDirectory)
            QCOMPARE(ReadFile(fx.arcPath("BACKUP.exe")), QByteArray("old beside\n"));
        if (!made && inDestination)
            QCOMPARE(ReadFile(written), QByteArray("old in destination\n"));
        if (!made && sameDirectory)
            QCOMPARE(ReadFile(written), QByteArray("old beside\n"));
        fx.verifyFresh();
    }

    // The question concerns exactly the program zip2exe will write: a
    // backup.exe beside BACKUP.zip is another file, left as it is.
    void otherLetterCaseBesideIsNotAsked() {
        SelfPanel fx;
        QVERIFY(fx.ready);
        WriteFile(fx.arcPath("backup.exe"), "another program\n");
        fx.clickFile("BACKUP.zip");
        fx.chooseDestination(fx.arc.path());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{"BACKUP.exe made"});
        QCOMPARE(fx.consoles, 1);
        QVERIFY(!fx.consoleText.contains("overwrite"));
        QCOMPARE(harness::Run("unzip", {"-tqq", "-P", kCodeWord, fx.arcPath("BACKUP.exe")}).exitCode, 0);
        QCOMPARE(ReadFile(fx.arcPath("backup.exe")), QByteArray("another program\n"));
    }

    void checks_data() {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << false << false << " Please select Zipfile.";
        QTest::newRow("destination only") << false << true << " Please select Zipfile.";
        QTest::newRow("archive only") << true << false << " Please select destination directory.";
    }
    void checks() {
        QFETCH(bool, archive);
        QFETCH(bool, destination);
        QFETCH(QString, message);
        SelfPanel fx;
        QVERIFY(fx.ready);
        if (archive)
            fx.clickFile("BACKUP.zip");
        if (destination)
            fx.chooseDestination(fx.out.path());
        fx.pressOK();

        QCOMPARE(fx.messages.texts(), QStringList{message});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        QCOMPARE(fx.consoles, 0);
        QVERIFY(QDir(fx.out.path()).isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        // Nothing is reset by a failed check.
        QCOMPARE(fx.w.Im[5]->isHidden(), !archive);
        QCOMPARE(fx.w.Im[6]->isHidden(), !destination);
    }

    // The file list and the option buttons answer the keyboard as they answer the mouse.
    void keyboard() {
        SelfPanel fx;
        QVERIFY(fx.ready);
        fx.w.FileSel->setFocus();
        QTest::keyClick(fx.w.FileSel, Qt::Key_B);
        QCOMPARE(gSelfZipPath, fx.arcPath("BACKUP.zip"));
        QVERIFY(!fx.w.Im[5]->isHidden());
        fx.w.SelfZipOpt->setFocus();
        QTest::keyClick(fx.w.SelfZipOpt, Qt::Key_Down);
        QVERIFY(fx.w.SelfDestDirOpt->isChecked());
        QVERIFY(!fx.w.FileSel->isEnabled());
        QCOMPARE(fx.w.SelfDestDir->text(), PathCaption(fx.arc.path()));
        QVERIFY(!fx.w.Im[6]->isHidden());
        QTest::keyClick(fx.w.SelfDestDirOpt, Qt::Key_Up);
        QVERIFY(fx.w.SelfZipOpt->isChecked());
        QVERIFY(fx.w.FileSel->isEnabled());
    }

    void hintsAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("SelfZipOpt") << "SelfZipOpt"
                                    << "Select zipfile for conversion to a self-extracting archive file ";
        QTest::newRow("step 1") << "LblCaption(12)"
                                << "Select zipfile for conversion to a self-extracting archive file ";
        QTest::newRow("SelfDestDirOpt") << "SelfDestDirOpt"
                                        << "Select destination directory for self-extracting archive file";
        QTest::newRow("step 2") << "LblCaption(0)"
                                << "Select destination directory for self-extracting archive file";
    }
    void hintsAndNames() {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        SelfPanel fx;
        QVERIFY(fx.ready);
        fx.verifyHint(control, hint);
        QCOMPARE(fx.w.Im[5]->accessibleName(), QStringLiteral("step 5 done"));
        QCOMPARE(fx.w.Im[6]->accessibleName(), QStringLiteral("step 6 done"));
    }
};

QTEST_MAIN(TestSelfExtractorPanel)
#include "tst_selfextractorpanel.moc"
