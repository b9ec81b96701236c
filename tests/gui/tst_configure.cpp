// SPDX-License-Identifier: GPL-3.0-or-later
// The PKZIP directory dialog: picking the directory, the tool checks, saving,
// cancelling on the first run and later, and the main window it disables.

#include "GuiFixture.h"

#include "forms/CONFIG.h"
#include "forms/ZIPFRM.h"
#include "modules/Paths.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "tests/support/ToolHarness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// A directory holding files of the given names, standing in for the tools.
QString MakeToolDir(const QTemporaryDir& root, const QStringList& names) {
    const QString dir = QDir(root.path()).filePath("tools");
    QDir().mkpath(dir);
    for (const QString& n : names) {
        // A trailing slash asks for a directory of that name: "pkzip/" creates a directory pkzip,
        // which the "pkzip only a directory" row needs.
        if (n.endsWith('/')) {
            QDir(dir).mkpath(n);
            continue;
        }
        QFile f(QDir(dir).filePath(n));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        // A file made through QFile normally has no execute bit, so the owner's is added to what
        // is already set. This comes after close(), when the content is written out.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    return dir;
}

// The member w is built before the constructor body runs, although it is declared below it. A
// failed QVERIFY leaves only this constructor: the failure is recorded, but the test that declared
// the object goes on.
struct ShownMain {
    ShownMain() {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    MainFrm w;
};

} // namespace

// The tests share the globals gPkzipDir and gMode with the dialog and the main window, so each one
// builds its own GuiFixture. It is declared before the windows and therefore destroyed after them;
// keep that order in new tests.
class TestConfigure : public QObject {
    Q_OBJECT
private slots:
    void layoutAndStart() {
        GuiFixture fx;
        // Set before the dialog exists, so that the comparison with the working directory further
        // down shows that opening the dialog replaced it.
        gPkzipDir = "/saved/tools";
        ShownMain m;
        auto* dialog = new FrmConfigure(&m.w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("CONFIGURE"));
        QCOMPARE(dialog->size(), QSize(525, 385));
        QCOMPARE(dialog->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(dialog->Label1->text(), QStringLiteral("SELECT PKZIP PATH AND SAVE"));
        QCOMPARE(dialog->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The lists open on the working directory, not on the saved one, and it is the picked one.
        QCOMPARE(dialog->Label2->text(), PathCaption(QDir::currentPath()));
        QCOMPARE(dialog->Label2->toolTip(), QDir::currentPath());
        QCOMPARE(gPkzipDir, QDir::currentPath());
        QCOMPARE(dialog->CmndSavePath->text(), QStringLiteral("&Save Configuration"));
        QCOMPARE(dialog->CmndDone->text(), QStringLiteral("&Cancel"));
        QVERIFY(!dialog->FileSel->isEnabled());
        QCOMPARE(dialog->DirSel->accessibleName(), QStringLiteral("Directories"));
        QCOMPARE(dialog->DirSel->path(), QDir::currentPath());
        QCOMPARE(dialog->focusWidget(), dialog->CmndSavePath);
        // Both states are checked because disabling a widget also disables its children. The
        // dialog is built with the main window as its argument and must stay usable while that
        // window is blocked.
        QVERIFY(!m.w.isEnabled());
        QVERIFY(dialog->isEnabled());
        dialog->close();
        // The window is enabled again within close() itself; the dialog's deletion comes later,
        // from the event loop.
        QVERIFY(m.w.isEnabled());
    }

    void pickingADirectorySetsTheToolDirectory() {
        GuiFixture fx;
        const QString tools = MakeToolDir(fx.programDir, {"pkzip"});
        FrmConfigure dialog(nullptr);
        // Changing the list's path is enough to set gPkzipDir, the caption and the file list; no
        // click is needed.
        QCOMPARE(dialog.DirSel->setPath(tools), PathError::None);
        QCOMPARE(gPkzipDir, tools);
        QCOMPARE(dialog.Label2->text(), PathCaption(tools));
        QCOMPARE(dialog.FileSel->path(), tools);
        QCOMPARE(dialog.FileSel->count(), 1);
        // Overwriting the global shows that a click takes the path from the list again, even when
        // the list's directory has not changed.
        gPkzipDir = "/elsewhere";
        dialog.DirSel_Click();
        QCOMPARE(gPkzipDir, tools);
    }

    // Each row gives the files present, then the expected boxes in order, with texts[i] belonging
    // to titles[i], and whether the save goes through. The rows fix the order of the checks: a
    // missing pkzip or pkunzip stops with one box, while a missing zip2exe only warns and the
    // "saved" box follows.
    void toolChecks_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("saved");
        const QString saved = " PKZIP Path saved.";
        QTest::newRow("all three") << QStringList{"pkzip", "pkunzip", "zip2exe"} << QStringList{saved}
                                   << QStringList{"MORDANE"} << true;
        // Names are case-sensitive: OK would run exactly pkzip, pkunzip and zip2exe.
        QTest::newRow("other letter case")
            << QStringList{"PKZIP", "PkUnZip", "ZIP2EXE"} << QStringList{"PKZIP.EXE not found."}
            << QStringList{"CHECK PATH"} << false;
        QTest::newRow("pkunzip in other letter case")
            << QStringList{"pkzip", "PKUNZIP", "zip2exe"} << QStringList{"PKUNZIP.EXE not found."}
            << QStringList{"CHECK PATH"} << false;
        QTest::newRow("zip2exe in other letter case")
            << QStringList{"pkzip", "pkunzip", "Zip2Exe"} << QStringList{"ZIP2EXE.EXE not found.", saved}
            << QStringList{"SELF EXTRACTING NOT AVAILABLE", "MORDANE"} << true;
        QTest::newRow("no self-extractor tool")
            << QStringList{"pkzip", "pkunzip"} << QStringList{"ZIP2EXE.EXE not found.", saved}
            << QStringList{"SELF EXTRACTING NOT AVAILABLE", "MORDANE"} << true;
        QTest::newRow("no pkzip") << QStringList{"pkunzip", "zip2exe"} << QStringList{"PKZIP.EXE not found."}
                                  << QStringList{"CHECK PATH"} << false;
        QTest::newRow("pkzip only a directory")
            << QStringList{"pkzip/", "pkunzip", "zip2exe"} << QStringList{"PKZIP.EXE not found."}
            << QStringList{"CHECK PATH"} << false;
        QTest::newRow("no pkunzip") << QStringList{"pkzip", "zip2exe"}
                                    << QStringList{"PKUNZIP.EXE not found."} << QStringList{"CHECK PATH"}
                                    << false;
        // The box says PKZIP.EXE, but the file looked for is plain pkzip. A directory with
        // pkzip.exe and pkunzip.exe therefore fails at the first check, and pkunzip is not
        // reported.
        QTest::newRow("old names with extension")
            << QStringList{"pkzip.exe", "pkunzip.exe"} << QStringList{"PKZIP.EXE not found."}
            << QStringList{"CHECK PATH"} << false;
    }
    void toolChecks() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, titles);
        QFETCH(bool, saved);
        GuiFixture fx;
        const QString tools = MakeToolDir(fx.programDir, files);
        // Starting from a mode other than ModeNone makes the two outcomes distinguishable: a save
        // resets it to ModeNone, a refusal leaves ModeArchive.
        gMode = ModeArchive;
        ShownMain m;
        auto* dialog = new FrmConfigure(&m.w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        // QPointer turns null when the dialog is destroyed, so the test can watch for the deletion
        // without touching a dangling pointer.
        QPointer<FrmConfigure> alive(dialog);
        dialog->DirSel->setPath(tools);
        QTest::mouseClick(dialog->CmndSavePath, Qt::LeftButton);

        QCOMPARE(fx.messages.texts(), texts);
        QStringList shownTitles;
        for (const ShownBox& b : fx.messages.boxes)
            shownTitles << b.title;
        QCOMPARE(shownTitles, titles);
        if (saved) {
            QCOMPARE(fx.messages.boxes.last().icon, MsgIcon::Information);
            // Two texts mean that the zip2exe warning came before the confirmation. With pkzip and
            // pkunzip only, the first box is the Exclamation and the last the Information.
            if (texts.size() == 2)
                QCOMPARE(fx.messages.boxes.first().icon, MsgIcon::Exclamation);
            // The settings file ends its lines with CR LF. Splitting at the LF leaves the CR on
            // the first line, hence the "\r" in the expected value.
            QCOMPARE(fx.readFile("mordane.INI").split('\n').first(), tools.toUtf8() + "\r");
            QCOMPARE(gMode, int(ModeNone)); // whatever the mode was before
            QVERIFY(m.w.isEnabled());
            // WA_DeleteOnClose deletes through the event loop, so the pointer is still set right
            // after the click. QTRY_VERIFY processes events until it clears or the wait times out.
            QTRY_VERIFY(!alive);
        } else {
            QCOMPARE(fx.messages.boxes.first().icon, MsgIcon::Stop);
            // A refused directory must leave no trace on disk: the settings file is not even
            // created.
            QVERIFY(!QFileInfo::exists(fx.path("mordane.INI")));
            QCOMPARE(gMode, int(ModeArchive));
            QVERIFY(alive && alive->isVisible());
            QVERIFY(!m.w.isEnabled());
            alive->close();
        }
    }

    void rootAsToolDirectoryHasNoDoubledSeparator() {
        GuiFixture fx;
        FrmConfigure dialog(nullptr);
        // Assigned after the dialog is built, because the dialog puts its own starting directory
        // into gPkzipDir.
        gPkzipDir = ""; // after a first-run No: looked for at the root
        dialog.CmndSavePath_Click();
        // value(0) gives an empty string when no box was shown, so that case fails the comparison
        // instead of reading past the end of the list.
        QCOMPARE(fx.messages.texts().value(0), QStringLiteral("PKZIP.EXE not found."));
    }

    void settingsWriteFailureIsReportedAndReleasesTheWindow() {
        GuiFixture fx;
        // With all three tools present the checks raise no box, so the single box counted below
        // can only come from the failed write.
        const QString tools = MakeToolDir(fx.programDir, {"pkzip", "pkunzip", "zip2exe"});
        QDir(fx.programDir.path())
            .mkdir("mordane.INI"); // the settings file cannot be written over a directory
        gMode = ModeNoPkzipDir;
        ShownMain m;
        auto* dialog = new FrmConfigure(&m.w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<FrmConfigure> alive(dialog);
        dialog->show();
        dialog->DirSel->setPath(tools);
        dialog->CmndSavePath_Click();
        QCOMPARE(fx.messages.boxes.size(), 1);
        const ShownBox box = fx.messages.boxes.first();
        QVERIFY2(box.text.contains("mordane.INI"), qPrintable(box.text));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.title, QStringLiteral("MORDANE"));
        QVERIFY(!fx.messages.texts().contains(" PKZIP Path saved."));
        // A failed write still ends the dialog: the main window is released and the dialog
        // deleted, just as after a successful save. Only a refusal by the tool checks keeps it
        // open.
        QVERIFY(m.w.isEnabled());
        QTRY_VERIFY(!alive);
        QCOMPARE(gPkzipDir, tools); // it serves this run
    }

    void firstRunCancelYesEndsTheProgram() {
        GuiFixture fx;
        MainFrm w;
        QVERIFY(w.Form_Load(QString())); // no settings: first run
        w.show();
        w.Form_Activate();
        QPointer<FrmConfigure> dialog(w.configureDialog());
        QVERIFY(dialog);
        // Drops the boxes recorded during the start, so that boxes[0] below is the question asked
        // by Cancel.
        fx.messages.boxes.clear();
        // The answer has to be queued before the click, because the click handler asks its
        // question and acts on the reply before mouseClick returns.
        fx.messages.answers.enqueue(MsgAnswer::Yes);
        QTest::mouseClick(dialog->CmndDone, Qt::LeftButton);
        QCOMPARE(fx.messages.texts(), QStringList{"PKZIP path not saved, exit program?"});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Question);
        QCOMPARE(fx.messages.boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(fx.messages.boxes[0].title, QStringLiteral("MORDANE"));
        QVERIFY(!w.isVisible());
        QTRY_VERIFY(!dialog);
    }

    void firstRunCancelNoStays() {
        GuiFixture fx;
        const QString tools = MakeToolDir(fx.programDir, {"pkzip"});
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        w.show();
        w.Form_Activate();
        FrmConfigure* dialog = w.configureDialog();
        QVERIFY(dialog);
        // Picks a directory first, so that there is something for the cancel to discard.
        dialog->DirSel->setPath(tools);
        const QString shown = dialog->Label2->text();
        fx.messages.answers.enqueue(MsgAnswer::No);
        dialog->CmndDone_Click();
        // Answering No empties the global although the tools directory was picked, while the
        // caption goes on showing that directory. The two disagree on purpose here, so code must
        // not take the one for the other.
        QVERIFY(gPkzipDir.isEmpty());
        QCOMPARE(w.configureDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!w.isEnabled());
        QCOMPARE(dialog->Label2->text(), shown);
        QCOMPARE(gMode, int(ModeNoPkzipDir));
        w.close();
    }

    void cancelLaterKeepsTheDirectoryFromBefore() {
        GuiFixture fx;
        const QString tools = MakeToolDir(fx.programDir, {"pkzip"});
        // A stored directory makes this a later run, in which Cancel asks nothing; the test ends
        // by checking that no box appeared.
        fx.writeSettings("/old/tools");
        MainFrm w;
        QVERIFY(w.Form_Load(QString()));
        w.show();
        // From the Setup menu the dialog is modal: it is answered from inside its own wait.
        bool wasModal = false, mainDisabled = false;
        // Queued before the trigger below, since trigger() does not return until the modal dialog
        // is finished. The zero timer fires inside the dialog's own event loop, and the click on
        // Cancel there lets trigger() return.
        QTimer::singleShot(0, [&] {
            FrmConfigure* dialog = w.configureDialog();
            QVERIFY(dialog);
            // The states are copied to locals because they hold only while the dialog is open;
            // they are checked after trigger() has returned.
            wasModal = dialog->isModal();
            mainDisabled = !w.isEnabled();
            dialog->DirSel->setPath(tools);
            QTest::mouseClick(dialog->CmndDone, Qt::LeftButton);
        });
        w.configmnu->trigger();
        QVERIFY(wasModal);
        QVERIFY(mainDisabled);
        QVERIFY(w.isEnabled());
        QTRY_VERIFY(!w.configureDialog());
        // The directory picked but not saved is dropped: OK keeps using the old one.
        QCOMPARE(gPkzipDir, QStringLiteral("/old/tools"));
        // The file is checked as well as the global: the cancelled pick must not have reached the
        // disk either.
        QVERIFY(fx.readFile("mordane.INI").startsWith("/old/tools\r\n"));
        QVERIFY(fx.messages.boxes.isEmpty());
    }

    void closedByTheWindowManagerReleasesTheWindow() {
        GuiFixture fx;
        MainFrm w;
        QVERIFY(w.Form_Load(QString())); // first run
        w.show();
        w.Form_Activate();
        QPointer<FrmConfigure> dialog(w.configureDialog());
        QVERIFY(dialog && !w.isEnabled());
        dialog->close(); // the title bar's close button
        QVERIFY(w.isEnabled());
        // Still no directory: the activation that follows at once asks again,
        // and the old dialog's late deletion leaves the new one in charge.
        w.Form_Activate();
        QPointer<FrmConfigure> again(w.configureDialog());
        // The old dialog's deletion is still pending at this point, so both objects exist and
        // comparing their addresses is meaningful.
        QVERIFY(again && again != dialog);
        QVERIFY(again->isVisible());
        QVERIFY(!w.isEnabled());
        QTRY_VERIFY(!dialog);
        // Checked a second time after the old dialog is gone, because a destructor that enabled
        // the main window would undo the block the new dialog relies on.
        QVERIFY(!w.isEnabled());
        w.close();
    }

    void unavailableVolume() {
        GuiFixture fx;
        // This path is only named and not created, so the volume is listed but its directory
        // cannot be opened.
        const QString gone = fx.path("gone");
        // The volumes are set before the dialog is built, so that its drive list contains the
        // second entry when findData looks for it.
        fx.services.SetVolumes({{"/", "/"}, {gone, "gone"}});
        FrmConfigure dialog(nullptr);
        const QString before = dialog.DirSel->path();
        dialog.DriveSel->setCurrentIndex(dialog.DriveSel->findData(gone));
        QCOMPARE(fx.messages.texts(), QStringList{" Check Disk Drive."});
        QCOMPARE(fx.messages.boxes[0].icon, MsgIcon::Exclamation);
        // After the failure the two lists differ: the directory list stays where it was, while the
        // drive list keeps the volume that was chosen.
        QCOMPARE(dialog.DirSel->path(), before);
        QCOMPARE(dialog.DriveSel->drive(), gone);
    }

    // The first run as the user meets it: the dialog opens on the program's
    // directory, which holds the tools, and Save Configuration at once keeps it.
    void firstRunSavesTheDirectoryShownAtOnce() {
        GuiFixture fx;
        // CopyTools returns an error text, and an empty one means success. Comparing with
        // QString() prints the reason if the copying failed.
        QCOMPARE(harness::CopyTools(fx.programDir.path()), QString());
        MainFrm w;
        QVERIFY(w.Form_Load(QString())); // no settings: first run
        w.show();
        w.Form_Activate();
        QPointer<FrmConfigure> dialog(w.configureDialog());
        QVERIFY(dialog);
        for (const QString tool : {"pkzip", "pkunzip", "zip2exe"})
            QCOMPARE(dialog->FileSel->findItems(tool, Qt::MatchExactly).size(), 1);
        QCOMPARE(dialog->Label2->text(), PathCaption(fx.programDir.path()));
        fx.messages.boxes.clear();
        QTest::mouseClick(dialog->CmndSavePath, Qt::LeftButton);
        QCOMPARE(fx.messages.texts(), QStringList{" PKZIP Path saved."});
        QCOMPARE(fx.readFile("mordane.INI").split('\n').first(), fx.programDir.path().toUtf8() + "\r");
        QCOMPARE(gMode, int(ModeNone));
        QVERIFY(w.isEnabled());
        QTRY_VERIFY(!dialog);
    }

    // The help's first-run paragraph tells what the dialog really shows and does.
    void helpTellsTheFirstRun() {
        const QString help =
            QString::fromUtf8(harness::ReadFile(qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane.hlp"));
        // Tags are removed and runs of white space become one space, so a phrase is found even
        // where the help breaks it across lines or puts part of it in bold.
        auto plain = [](QString html) { return html.remove(QRegularExpression("<[^>]*>")).simplified(); };
        // The lazy (.*?) stops at the first closing </p>, which keeps later paragraphs out. The
        // dot must also match line breaks, as the paragraph may span several lines.
        const QRegularExpression firstRun("<p><b>The first run\\.</b>(.*?)</p>",
                                          QRegularExpression::DotMatchesEverythingOption);
        const QString section = plain(firstRun.match(help).captured(1));
        QVERIFY2(!section.isEmpty(), "no first-run paragraph");
        GuiFixture fx;
        FrmConfigure dialog(nullptr);
        // Most of the phrases come from the live dialog, so changing a caption without changing
        // the help fails here. The '&' that marks a shortcut key is removed, since the help is
        // compared with the visible text.
        const QStringList shown{dialog.Label5->text(),
                                PathCaption("/").mid(1).trimmed(), // the word after the path
                                dialog.CmndSavePath->text().remove('&'),
                                dialog.CmndDone->text().remove('&'),
                                QStringLiteral("PKZIP Path saved."),
                                QStringLiteral("pkzip, pkunzip and zip2exe"),
                                QStringLiteral("at once")};
        for (const QString& words : shown)
            QVERIFY2(section.contains(words), qPrintable(words + " | " + section));
        // The first run's Cancel is called by its name where the help explains its question.
        const QRegularExpression row("<tr><td>PKZIP path not saved, exit program\\?</td><td>(\\w+)");
        // Takes the first word of the cell beside the question. If the row is missing, captured(1)
        // is empty and the comparison fails.
        QCOMPARE(row.match(help).captured(1), dialog.CmndDone->text().remove('&'));
    }

    void realToolsFromTheBuild() {
        // The build puts the tools beside the program, where the first-run dialog opens.
        const QString bin = qEnvironmentVariable("MORDANE_BIN_DIR");
        // Without the variable the path would be empty and the test would check some other
        // directory, so it stops here.
        QVERIFY(!bin.isEmpty());
        GuiFixture fx;
        FrmConfigure dialog(nullptr);
        dialog.DirSel->setPath(bin);
        dialog.CmndSavePath_Click();
        // Exactly one box means that all three tools were found; a missing zip2exe would have put
        // its warning in front.
        QCOMPARE(fx.messages.texts(), QStringList{" PKZIP Path saved."});
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, and it must come after the
// class.
QTEST_MAIN(TestConfigure)
#include "tst_configure.moc"
