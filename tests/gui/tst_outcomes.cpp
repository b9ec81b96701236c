// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told after each job, with the real window and the real
// tools: a failed extraction names its cause and quotes pkunzip's reason, the
// other jobs' failure messages quote theirs, the console of a failed run stays
// open to be read, and the code word pkunzip asks for is masked while typed.

#include "PanelDriver.h"

#include "forms/DECRYPT.h"
#include "forms/ZIPFRM.h"
#include "platform/gui/ConsoleToolRunner.h"
#include "platform/gui/ConsoleWindow.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/FileListBox.h"
#include "tests/support/RawZip.h"
#include "tests/support/ToolHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using harness::ReadFile;
using harness::WriteFile;

// A tmpfs mounted at dir for as long as the object lives, when this process
// may mount one.
struct Tmpfs {
    Tmpfs(const QString& where, const QString& options) : dir(where) {
        QDir().mkpath(dir);
        mounted = harness::Run("mount", {"-t", "tmpfs", "-o", options, "tmpfs", dir}).exitCode == 0;
    }
    ~Tmpfs() {
        if (mounted)
            harness::Run("umount", {dir});
    }
    QString dir;
    bool mounted = false;
};

// Whether the help document's table of messages explains a failure message:
// a row whose message starts with the box's first sentence (an archive's name
// written NAME) and names the box's title.
bool HelpExplains(const QString& headline, const QString& title) {
    const QString help =
        QString::fromUtf8(harness::ReadFile(qEnvironmentVariable("MORDANE_BIN_DIR") + "/mordane.hlp"));
    const QString table =
        help.section(QStringLiteral("<h2 id=\"messages\">"), 1).section(QStringLiteral("<h2"), 0, 0);
    QString first = headline;
    first.replace(QRegularExpression("^\\S+(\\.zip|\\.exe)"), QStringLiteral("NAME\\1"));
    first = first.left(first.indexOf(QRegularExpression("[.!](\\s|$)")) + 1);
    const QRegularExpression row("<tr><td>(.*?)</td><td>(.*?)</td></tr>",
                                 QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(table); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString message = match.captured(1).remove(QRegularExpression("<[^>]*>")).simplified();
        if (message.startsWith(first.simplified()) && message.contains("(" + title + ")") &&
            !match.captured(2).trimmed().isEmpty())
            return true;
    }
    return false;
}

// The main window with the real tools, a directory of archives and a
// destination; the unarchive panel is shown once the archives are in place.
struct Outcomes : PanelDriver {
    QString arc(const QString& name) const { return QDir(arcs.path()).filePath(name); }
    QString target(const QString& name) const { return QDir(dest.path()).filePath(name); }

    // Two members: a short text stored as it is and random bytes that fill a small volume.
    void makeArchive(const QString& name, const QString& codeWord = {}) {
        WriteFile(QDir(src.path()).filePath("a.txt"), QByteArray("alpha\n").repeated(1000));
        QFile random("/dev/urandom");
        QVERIFY(random.open(QIODevice::ReadOnly));
        WriteFile(QDir(src.path()).filePath("r.bin"), random.read(300000));
        QStringList args;
        if (!codeWord.isEmpty())
            args << "-s";
        args << arc(name) << QDir(src.path()).filePath("*.*");
        const RunResult run =
            harness::Run(path("pkzip"), args, src.path(), {},
                         codeWord.isEmpty() ? QProcessEnvironment() : harness::WithCodeWord(codeWord));
        QCOMPARE(run.exitCode, 0);
    }
    bool startUnarchive() { return start(w.DBUnarchive, arcs.path()); }
    void pickArchive(const QString& name) { clickFile(w.FileSel, name); }
    void chooseDestination(const QString& dir) {
        clickMark(w.UnArcDestDirOpt);
        QVERIFY(w.UnArcDestDirOpt->isChecked());
        QCOMPARE(w.DirSel->setPath(dir), PathError::None);
        QCOMPARE(gDestDir, dir);
    }
    // Decrypt, the code word typed (or nothing), OK.
    void decrypt(const QString& typed) {
        bool seen = false;
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = w.findChild<FrmDecrypt*>(QStringLiteral("FrmDecrypt"));
            if (!dialog)
                return;
            seen = true;
            QTest::keyClicks(dialog->TxtDecrypt, typed);
            QTest::mouseClick(dialog->CmndOK, Qt::LeftButton);
        });
        QTest::mouseClick(w.CmndDecrypt, Qt::LeftButton);
        QVERIFY(seen);
    }
    // The one kept console, closed as a person closes it once it is read.
    void closeKeptConsole() {
        const QList<ConsoleWindow*> kept = runner.keptWindows();
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0]->isVisible());
        QCOMPARE(kept[0]->CmndStop->text(), QStringLiteral("Close"));
        QTest::mouseClick(kept[0]->CmndStop, Qt::LeftButton);
        QTRY_VERIFY(runner.keptWindows().isEmpty());
    }

    QTemporaryDir src;
    QTemporaryDir arcs;
    QTemporaryDir dest;
};

} // namespace

class TestOutcomes : public QObject {
    Q_OBJECT
private slots:
    // Each failed extraction ends with a stop-icon message that names its
    // cause in plain words and quotes pkunzip's reason, never "complete"; the
    // console stays open with pkunzip's output until the user closes it.
    void failedExtractionsNameTheirCause_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");  // in the headline
        QTest::addColumn<QString>("reason"); // pkunzip's own line, quoted below it
        QTest::newRow("missing archive") << "missing"
                                         << "The zipfile was not found."
                                         << "zipfile not found";
        QTest::newRow("damaged data") << "damaged"
                                      << "could not be read"
                                      << "CRC error: r.bin";
        QTest::newRow("cut archive") << "cut"
                                     << "cut short"
                                     << "unexpected end of zipfile";
        QTest::newRow("wrong code word") << "code"
                                         << "Some members were not extracted."
                                         << "Skipping: a.txt (wrong code word)";
        QTest::newRow("read-only target")
            << "read-only"
            << "could not be written" << (::geteuid() == 0 ? "read-only file system" : "permission denied");
        QTest::newRow("full disk") << "full"
                                   << "The disk is full."
                                   << "disk full";
    }
    void failedExtractionsNameTheirCause() {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        Outcomes fx;
        QVERIFY(fx.toolsInPlace);
        fx.makeArchive("good.zip");
        fx.makeArchive("locked.zip", "the right one");
        QString name = "good.zip";
        QString destination = fx.dest.path();
        std::unique_ptr<Tmpfs> volume;
        if (fault == "damaged") {
            // A byte amid the random member's data changed: its CRC no longer matches.
            QByteArray bytes = ReadFile(fx.arc("good.zip"));
            const qsizetype at = bytes.size() / 2;
            bytes[at] = char(bytes[at] ^ 0x55);
            WriteFile(fx.arc("damaged.zip"), bytes);
            name = "damaged.zip";
        } else if (fault == "cut") {
            WriteFile(fx.arc("cut.zip"), ReadFile(fx.arc("good.zip")).left(150000));
            name = "cut.zip";
        } else if (fault == "code") {
            name = "locked.zip";
        } else if (fault == "read-only") {
            destination = fx.target("ro");
            if (::geteuid() == 0) { // root writes through permissions: a read-only volume
                volume = std::make_unique<Tmpfs>(destination, "ro,size=16m");
                if (!volume->mounted)
                    QSKIP("a read-only target needs a tmpfs, which this process may not mount");
            } else {
                QVERIFY(QDir().mkpath(destination));
                QVERIFY(QFile::setPermissions(destination, QFile::ReadOwner | QFile::ExeOwner));
            }
        } else if (fault == "full") {
            destination = fx.target("full");
            volume = std::make_unique<Tmpfs>(destination, "size=64k");
            if (!volume->mounted) {
                // Without a small volume: a member that declares more than any disk holds,
                // which pkunzip refuses as disk full before writing.
                QVERIFY(QDir().mkpath(destination));
                QCOMPARE(harness::RawZip("z=Zip()\nz.add(b'r.bin', deflate(bytes(range(256))*400), "
                                         "size=1<<50, zip64=True)\nz.save(sys.argv[1])\n",
                                         fx.arc("huge.zip"))
                             .exitCode,
                         0);
                name = "huge.zip";
            }
        }
        if (fault == "missing")
            fx.makeArchive("gone.zip");
        QVERIFY(fx.startUnarchive());
        fx.pickArchive(fault == "missing" ? "gone.zip" : name);
        if (fault == "missing")
            QVERIFY(QFile::remove(fx.arc("gone.zip")));
        if (fault == "code")
            fx.decrypt("the wrong one");
        fx.chooseDestination(destination);
        fx.pressOK();

        QCOMPARE(fx.messages.boxes.size(), 1);
        const ShownBox& box = fx.messages.boxes[0];
        QVERIFY2(!box.text.contains("complete", Qt::CaseInsensitive), qPrintable(box.text));
        QVERIFY2(box.text.startsWith("Unarchiving failed. "), qPrintable(box.text));
        QVERIFY2(fx.messages.headlines()[0].contains(cause), qPrintable(box.text));
        QVERIFY2(box.text.section("\n\n", 1).contains(reason, Qt::CaseInsensitive), qPrintable(box.text));
        QCOMPARE(box.icon, MsgIcon::Stop);
        QCOMPARE(box.title, QStringLiteral("UNKNOWN ERROR"));
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QVERIFY2(HelpExplains(box.text, box.title), qPrintable(box.text));

        // pkunzip's output is still there to read, with how it ended below it.
        const QList<ConsoleWindow*> kept = fx.runner.keptWindows();
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0]->screenText().contains(reason, Qt::CaseInsensitive));
        QVERIFY(kept[0]->screenText().contains("pkunzip ended with exit code"));
        QVERIFY(!kept[0]->TxtInput->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!ToolBusy());
        fx.closeKeptConsole();
    }

    // A failed member list is cut to a few lines and a count of the rest.
    void manySkippedMembersAreCounted() {
        Outcomes fx;
        QVERIFY(fx.toolsInPlace);
        for (int i = 0; i < 12; ++i)
            WriteFile(QDir(fx.src.path()).filePath(QStringLiteral("m%1.txt").arg(i, 2, 10, QChar('0'))),
                      "m\n");
        QCOMPARE(harness::Run(fx.path("pkzip"),
                              {"-s", fx.arc("many.zip"), QDir(fx.src.path()).filePath("*.*")}, fx.src.path(),
                              {}, harness::WithCodeWord("right"))
                     .exitCode,
                 0);
        QVERIFY(fx.startUnarchive());
        fx.pickArchive("many.zip");
        fx.decrypt("wrong");
        fx.chooseDestination(fx.dest.path());
        fx.pressOK();

        const QStringList lines = fx.messages.texts().value(0).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("Unarchiving failed. Some members were not extracted."));
        QCOMPARE(lines.mid(2, 5),
                 (QStringList{"Skipping: m00.txt (wrong code word)", "Skipping: m01.txt (wrong code word)",
                              "Skipping: m02.txt (wrong code word)", "Skipping: m03.txt (wrong code word)",
                              "Skipping: m04.txt (wrong code word)"}));
        QCOMPARE(lines.mid(7), QStringList{"and 7 more"});
        fx.closeKeptConsole();
    }

    // "Archive Failure", "conversion unsuccessful!" and a comment that could not
    // be set each carry the tool's own reason; the console stays open.
    void otherJobsQuoteTheToolsReason_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("reason");
        QTest::newRow("archive") << "archive"
                                 << "Archive Failure"
                                 << "pkzip: can't open the zipfile";
        QTest::newRow("self-extractor") << "self"
                                        << "notzip.zip conversion unsuccessful!"
                                        << "zip2exe: file too short to be a zipfile";
        QTest::newRow("comment") << "comment"
                                 << "The comment could not be set."
                                 << "pkzip: can't open the zipfile";
    }
    void otherJobsQuoteTheToolsReason() {
        QFETCH(QString, job);
        QFETCH(QString, headline);
        QFETCH(QString, reason);
        Outcomes fx;
        QVERIFY(fx.toolsInPlace);
        fx.makeArchive("good.zip");
        if (job == "archive") {
            QVERIFY(fx.start(fx.w.DBArchive, fx.src.path()));
            fx.clickFile(fx.w.FileSelArc, "a.txt");
            fx.w.ZipFileName->setFocus();
            QTest::keyClicks(fx.w.ZipFileName, "taken");
            fx.w.ArcDirSelOpt->setChecked(true);
            QCOMPARE(fx.w.DirSel->setPath(fx.dest.path()), PathError::None);
            QVERIFY(QDir().mkpath(fx.target("taken.zip"))); // a directory where the archive goes
        } else if (job == "self") {
            WriteFile(fx.arc("notzip.zip"), "not an archive\n");
            QVERIFY(fx.start(fx.w.DBSelf, fx.arcs.path()));
            fx.clickFile(fx.w.FileSel, "notzip.zip");
            Outcomes::clickMark(fx.w.SelfDestDirOpt);
            QCOMPARE(fx.w.DirSel->setPath(fx.dest.path()), PathError::None);
        } else {
            QVERIFY(fx.start(fx.w.DBComment, fx.arcs.path()));
            fx.clickFile(fx.w.FileSel, "good.zip");
            fx.w.TxtComment->setText("a new comment");
            // The archive is no archive any more by the time OK is pressed.
            WriteFile(fx.arc("good.zip"), "not an archive any more\n");
        }
        fx.pressOK();

        QCOMPARE(fx.messages.headlines(), QStringList{headline});
        const ShownBox& box = fx.messages.boxes[0];
        QVERIFY2(box.text.section("\n\n", 1).contains(reason), qPrintable(box.text));
        QCOMPARE(box.icon, MsgIcon::Stop);
        QCOMPARE(box.title, QStringLiteral("UNKNOWN ERROR"));
        QVERIFY2(HelpExplains(headline, box.title), qPrintable(headline));
        fx.closeKeptConsole();
    }

    // Decrypt left empty: pkunzip asks for the code word in its console, whose
    // answer line is masked while it asks; the answer shows nowhere. The run
    // succeeds, and its console closes as before.
    void codeWordAskedForIsMasked() {
        Outcomes fx;
        QVERIFY(fx.toolsInPlace);
        const QString code = harness::NewCodeWord();
        fx.makeArchive("locked.zip", code);
        QVERIFY(fx.startUnarchive());
        fx.pickArchive("locked.zip");
        fx.decrypt(QString());
        QCOMPARE(gPassSwitch, QStringLiteral(" -s"));
        fx.chooseDestination(fx.dest.path());
        bool asked = false;
        bool maskedWhileAsked = false;
        bool clearBefore = false;
        fx.onConsole = [&](ConsoleWindow* console) {
            clearBefore = console->TxtInput->echoMode() == QLineEdit::Normal;
            auto* poll = new QTimer(console);
            QObject::connect(poll, &QTimer::timeout, console, [&, poll, console] {
                if (!console->screenText().contains("Enter code word"))
                    return;
                poll->stop();
                asked = true;
                maskedWhileAsked = console->TxtInput->echoMode() == QLineEdit::Password;
                QTest::keyClicks(console->TxtInput, code);
                QTest::keyClick(console->TxtInput, Qt::Key_Return);
            });
            poll->start(10);
        };
        fx.pressOK();

        QVERIFY(asked);
        QVERIFY(clearBefore);
        QVERIFY(maskedWhileAsked);
        QVERIFY(!fx.consoleText.contains(code));
        QCOMPARE(fx.messages.texts(), QStringList{"Unarchiving complete."});
        QCOMPARE(ReadFile(fx.target("a.txt")), QByteArray("alpha\n").repeated(1000));
        QVERIFY(fx.runner.keptWindows().isEmpty());
        QVERIFY(!fx.runner.window());
    }

    // Stop while pkunzip waits for the code word ends the job in silence: no
    // message, and its console goes as after a success.
    void stoppedExtractionStaysSilent() {
        Outcomes fx;
        QVERIFY(fx.toolsInPlace);
        fx.makeArchive("locked.zip", "the right one");
        QVERIFY(fx.startUnarchive());
        fx.pickArchive("locked.zip");
        fx.decrypt(QString());
        fx.chooseDestination(fx.dest.path());
        bool stopped = false;
        fx.onConsole = [&](ConsoleWindow* console) {
            auto* poll = new QTimer(console);
            QObject::connect(poll, &QTimer::timeout, console, [&, poll, console] {
                if (!console->screenText().contains("Enter code word"))
                    return;
                poll->stop();
                stopped = true;
                QTest::mouseClick(console->CmndStop, Qt::LeftButton);
            });
            poll->start(10);
        };
        fx.pressOK();

        QVERIFY(stopped);
        QCOMPARE(fx.messages.texts(), QStringList{});
        QVERIFY(fx.runner.keptWindows().isEmpty());
        QVERIFY(!fx.runner.window());
        QVERIFY(!QFileInfo::exists(fx.target("a.txt")));
    }
};

QTEST_MAIN(TestOutcomes)
#include "tst_outcomes.moc"
