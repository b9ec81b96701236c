// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped from a file manager on the real window, delivered as the
// toolkit delivers a drop: to the control under the pointer that takes drops,
// or to the nearest one around it. In the archive panel they are chosen as
// clicks choose files and the real pkzip archives them when OK is pressed; one
// archive dropped elsewhere opens in the unarchive panel; anything else is
// refused. No drop runs a tool by itself.

#include "ToolWindow.h"
#include "ZipChecks.h"

#include "forms/ContentsListBox.h"
#include "forms/ZIPFRM.h"
#include "modules/Paths.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/FileListBox.h"
#include "state/WorkFiles.h"
#include "tests/support/RawZip.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

namespace {

QMimeData* Urls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QList<QUrl> Files(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// A tool run that never ends, for the state the window is in while one runs.
class RunningTool : public ToolRunner {
public:
    ToolOutcome runAndWait(const CommandLine&, int) override { return {}; }
    bool busy() const override { return true; }
};

struct Drops : ToolWindow {
    Drops() {
        for (const QString& file : {QStringLiteral("data/a.txt"), QStringLiteral("other/b.txt"),
                                    QStringLiteral("photos/x.jpg"), QStringLiteral("photos/deep/y.jpg")})
            writeFile(file, file.toUtf8());
        archive = path(QStringLiteral("other/ARC.zip"));
        const RunResult made = harness::RawZip(QStringLiteral("z = Zip()\n"
                                                              "z.add(b'one.txt', b'1', method=0)\n"
                                                              "z.add(b'dir/two.txt', b'22', method=0)\n"
                                                              "z.save(sys.argv[1])\n"),
                                               archive);
        QVERIFY2(made.exitCode == 0, made.err.constData());
    }

    // Drags data over the control, as far as the toolkit takes it: whether the
    // pointer offers the drop (and as a copy), and, when asked, the drop itself.
    bool drag(QWidget* under, QMimeData* data, bool drop = true) {
        const std::unique_ptr<QMimeData> owned(data);
        QWidget* target = under;
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            return false;
        const QPoint at =
            target->mapFrom(under->window(), under->mapTo(under->window(), under->rect().center()));
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        const bool accepted = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        if (drop) {
            QDropEvent dropped(at, offered, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
        }
        return accepted;
    }

    // What the window has chosen to archive.
    QStringList chosen() const {
        QStringList names;
        for (int i = 0; i < w.List1->count(); ++i)
            names << w.List1->item(i)->text();
        return names;
    }

    QString archive;
};

} // namespace

class TestFileDrops : public QObject {
    Q_OBJECT
private slots:
    // Files and a folder dropped on the file list are chosen as clicks choose
    // them; nothing runs until OK, which archives them with the folder's tree.
    void droppedFilesAreArchived() {
        Drops fx;
        QVERIFY(fx.start(fx.w.DBArchive, fx.path("data")));
        QVERIFY(
            fx.drag(fx.w.FileSelArc->viewport(), Urls(Files({fx.path("other/b.txt"), fx.path("photos")}))));
        QCOMPARE(fx.chosen(), (QStringList{"b.txt", "photos"}));
        QCOMPARE(gFileSpec, QStringLiteral("@") + kTempList);
        QCOMPARE(fx.readFile(kTempList),
                 (fx.path("other/b.txt") + "\r\n" + fx.path("photos") + "\r\n").toUtf8());
        QVERIFY(fx.w.Im[0]->isVisible() && fx.w.List1->isVisible());
        QVERIFY(!fx.w.DirSel->isEnabled() && !fx.w.TxtWildCard->isEnabled());
        // A file dropped on the name box is chosen too, and the box stays empty;
        // one of the listed directory is highlighted in the file list.
        QVERIFY(fx.drag(fx.w.ZipFileName, Urls(Files({fx.path("data/a.txt")}))));
        QCOMPARE(fx.chosen(), (QStringList{"b.txt", "photos", "a.txt"}));
        QVERIFY(fx.w.ZipFileName->text().isEmpty());
        const QList<QListWidgetItem*> highlighted = fx.w.FileSelArc->selectedItems();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted[0]->text(), QStringLiteral("a.txt"));
        QVERIFY(!fx.runner.busy() && fx.messages.texts().isEmpty());

        QTest::keyClicks(fx.w.ZipFileName, "dropped");
        ToolWindow::clickMark(fx.w.ArcDirSelOpt);
        QCOMPARE(fx.w.DirSel->setPath(fx.path("data")), PathError::None);
        fx.pressOK();
        QCOMPARE(fx.messages.texts(), QStringList{"dropped.zip made."});
        const QString made = fx.path("data/dropped.zip");
        const QStringList members = zipchecks::MemberRecords(made);
        QStringList names;
        for (const QString& record : members)
            names << record.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(names, (QStringList{"a.txt", "b.txt", "deep/y.jpg", "x.jpg"}));
    }

    // Whatever would not be chosen or opened is refused: the pointer shows it
    // cannot be dropped, and a drop changes nothing.
    void refusedDrops_data() {
        QTest::addColumn<QString>("mode");  // the job button pressed first, or empty
        QTest::addColumn<QString>("what");  // what is dropped
        QTest::addColumn<QString>("state"); // what else holds
        QTest::newRow("folder, no subdirectories") << "DBArchive"
                                                   << "photos"
                                                   << "no recursion";
        QTest::newRow("file, destination step") << "DBArchive"
                                                << "other/b.txt"
                                                << "destination";
        QTest::newRow("web address") << "DBArchive"
                                     << "http"
                                     << "";
        QTest::newRow("text") << "DBArchive"
                              << "text"
                              << "";
        QTest::newRow("not an archive") << ""
                                        << "other/b.txt"
                                        << "";
        QTest::newRow("two archives") << "DBSelf"
                                      << "two archives"
                                      << "";
        QTest::newRow("a folder") << "DBUnarchive"
                                  << "photos"
                                  << "";
        QTest::newRow("archive while a tool runs") << "DBComment"
                                                   << "other/ARC.zip"
                                                   << "running";
    }
    void refusedDrops() {
        QFETCH(QString, mode);
        QFETCH(QString, what);
        QFETCH(QString, state);
        Drops fx;
        QVERIFY(fx.toolsInPlace && fx.w.Form_Load(QString()));
        fx.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.w));
        if (!mode.isEmpty())
            QTest::mouseClick(fx.w.findChild<DBPush*>(mode), Qt::LeftButton);
        if (state == "no recursion")
            gRecurse = false;
        if (state == "destination")
            ToolWindow::clickMark(fx.w.ArcDirSelOpt);
        RunningTool running;
        ServicesScope whileRunning; // the window's own runner again at the end
        if (state == "running")
            whileRunning.SetToolRunner(&running);
        const int modeBefore = gMode;

        QMimeData* data = nullptr;
        if (what == "http")
            data = Urls({QUrl("http://example.com/a.zip")});
        else if (what == "text")
            (data = new QMimeData)->setText(fx.path("other/b.txt"));
        else if (what == "two archives")
            data = Urls(Files({fx.archive, fx.archive}));
        else
            data = Urls(Files({fx.path(what)}));
        QWidget* under = fx.w.FileSelArc->isVisible() ? fx.w.FileSelArc->viewport() : fx.w.centralWidget();
        QVERIFY(!fx.drag(under, data));

        QCOMPARE(gMode, modeBefore);
        QVERIFY(fx.chosen().isEmpty());
        QVERIFY(!QFile::exists(kTempList));
        QCOMPARE(fx.w.LstView->count(), 0);
        QVERIFY(fx.messages.texts().isEmpty());
    }

    // One archive dropped anywhere but the archive panel opens in the unarchive
    // panel as the command line opens it: listed, its destination chosen, and
    // nothing extracted until OK.
    void droppedArchiveOpens_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("title screen") << "";
        QTest::newRow("self-extractor") << "DBSelf";
        QTest::newRow("comment") << "DBComment";
        QTest::newRow("unarchive") << "DBUnarchive";
    }
    void droppedArchiveOpens() {
        QFETCH(QString, mode);
        Drops fx;
        QVERIFY(fx.toolsInPlace && fx.w.Form_Load(QString()));
        fx.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.w));
        if (!mode.isEmpty())
            QTest::mouseClick(fx.w.findChild<DBPush*>(mode), Qt::LeftButton);
        QWidget* under = mode.isEmpty() ? static_cast<QWidget*>(fx.w.Frame1) : fx.w.FileSel->viewport();
        QVERIFY(fx.drag(under, Urls(Files({fx.archive}))));
        QCOMPARE(gMode, int(ModeUnarchive));
        QCOMPARE(fx.w.windowTitle(), QStringLiteral("UNARCHIVING"));
        QCOMPARE(fx.w.LstView->count(), 2);
        QCOMPARE(fx.w.UnZipFile->text(), PathCaption(fx.archive));
        QCOMPARE(gUnzipSpec, fx.archive);
        QVERIFY(fx.w.UnArcDestDirOpt->isChecked() && fx.w.Im[4]->isVisible());
        QVERIFY(!fx.runner.busy() && fx.messages.texts().isEmpty());
    }
};

QTEST_MAIN(TestFileDrops)
#include "tst_filedrops.moc"
