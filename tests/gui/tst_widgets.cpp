// SPDX-License-Identifier: GPL-3.0-or-later
// The platform widgets and services, driven as the windows use them.

#include "platform/DirectoryCheck.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "platform/Volumes.h"
#include "platform/gui/DBPush.h"
#include "platform/gui/DirListBox.h"
#include "platform/gui/DriveListBox.h"
#include "platform/gui/FileListBox.h"
#include "platform/gui/QtMessageService.h"
#include "platform/gui/StyleCtl3d.h"
#include "platform/gui/WaitCursor.h"
#include "resources/Pictures.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// mkpath creates missing parents and accepts a directory that already exists, so "alpha" followed
// by "alpha/deeper" works in either order.
void MakeDirs(const QString& root, const QStringList& names) {
    for (const QString& n : names)
        QDir(root).mkpath(n);
}

// Leaves empty files behind: opening with WriteOnly creates the file, and the QFile destructor
// closes it at the end of each turn. A directory named in the path has to exist beforehand, since
// open creates none.
void MakeFiles(const QString& root, const QStringList& names) {
    for (const QString& n : names) {
        QFile f(QDir(root).filePath(n));
        f.open(QIODevice::WriteOnly);
    }
}

// Returns the texts in row order, so comparing the result with a list checks the sorting as well
// as the content.
QStringList Texts(const QListWidget& list) {
    QStringList t;
    for (int i = 0; i < list.count(); ++i)
        t << list.item(i)->text();
    return t;
}

// Clicks the middle of a row. The row must exist, and callers show the list and wait for its
// window first, so that the row has a laid-out place to be hit.
void ClickRow(QListWidget& list, int row, bool twice = false) {
    // The rectangle is in viewport coordinates, which is why the events below go to the viewport
    // and not to the list itself.
    const QRect r = list.visualItemRect(list.item(row));
    if (twice) {
        // Sent as the events a double click consists of, so that the pairing of
        // clicks by their time stamps cannot join it to a click before.
        const QPointF at = r.center();
        const QPointF global = list.viewport()->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // Qt's buttons() describes the state after the event: nothing is held any more once
            // the button is released, although button() still names the left one as the cause.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &event);
        }
    } else
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, which supplies its rows. Tests build their own directories and widgets, and those that
// change the application's style or cursor put it back, so none relies on an earlier one.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void dirListShowsAncestorsThenSubdirectories() {
        QTemporaryDir tmp;
        MakeDirs(tmp.path(), {"beta", "alpha", ".hidden", "alpha/deeper"});
        MakeFiles(tmp.path(), {"file.txt"});
        DirListBox list;
        QSignalSpy changed(&list, &DirListBox::pathChanged);
        QCOMPARE(list.setPath(tmp.path()), PathError::None);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.path(), QDir(tmp.path()).absolutePath());

        // For a directory /tmp/abc the parts are "tmp" and "abc", and the rows expected are "/",
        // "tmp", "abc", "alpha", "beta". The leading "/" is added by hand because SkipEmptyParts
        // drops the empty piece in front of it.
        const QStringList parts = QDir(tmp.path()).absolutePath().split('/', Qt::SkipEmptyParts);
        QStringList expected{"/"};
        expected += parts;
        expected += {"alpha", "beta"}; // no dot directories, no files
        QCOMPARE(Texts(list), expected);
        // The root takes row 0, so the last of the parts stands at row parts.size(): row 2 for
        // /tmp/abc.
        QCOMPARE(list.currentRow(), parts.size()); // the open directory itself

        // The same path again is no change.
        QCOMPARE(list.setPath(tmp.path() + "/"), PathError::None);
        // The trailing slash spells the same directory differently, so the list has to compare
        // cleaned paths and not the raw strings. The count stays at the one signal from the first
        // call.
        QCOMPARE(changed.count(), 1);
    }

    void dirListDoubleClickOpensSingleClickOnlyReports() {
        QTemporaryDir tmp;
        MakeDirs(tmp.path(), {"alpha", "beta"});
        DirListBox list;
        list.resize(300, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setPath(tmp.path());
        // The spies are attached after setPath, so the signal of that first change is not counted
        // below.
        QSignalSpy changed(&list, &DirListBox::pathChanged);
        QSignalSpy clicked(&list, &DirListBox::dirClicked);
        // Subdirectories follow the ancestors in alphabetical order, which puts "beta" in the last
        // row.
        const int beta = list.count() - 1;

        ClickRow(list, beta);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(list.path(), QDir(tmp.path()).absolutePath());

        ClickRow(list, beta, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.path(), QDir(tmp.path()).filePath("beta"));

        // An ancestor opens the same way: up one level.
        DirListBox fresh;
        fresh.resize(300, 400);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        fresh.setPath(QDir(tmp.path()).filePath("beta"));
        // The open directory is the current row and its parent stands directly above it, so one
        // row less is the temporary directory.
        ClickRow(fresh, fresh.currentRow() - 1, true);
        QCOMPARE(fresh.path(), QDir(tmp.path()).absolutePath());
    }

    void dirListRefusesWhatItCannotRead() {
        QTemporaryDir tmp;
        DirListBox list;
        list.setPath(tmp.path());
        QSignalSpy changed(&list, &DirListBox::pathChanged);
        // A refused path must leave everything as it was: the error is returned, the old path
        // stays and no signal is sent.
        QCOMPARE(list.setPath(tmp.path() + "/missing"), PathError::Other);
        QCOMPARE(list.path(), QDir(tmp.path()).absolutePath());
        QCOMPARE(changed.count(), 0);
    }

    void checkDirectoryTellsAnUnavailableVolume() {
        QTemporaryDir tmp;
        // This directory is deliberately never created. It is only named as a volume root below,
        // which imitates a drive with nothing in it.
        const QString gone = tmp.path() + "/gone";
        ServicesScope services;
        services.SetVolumes({{"/", "/"}, {gone, "gone"}});
        QCOMPARE(CheckDirectory(tmp.path()), PathError::None);
        // Neither this path nor "/missing" exists; the volume makes the difference. This one
        // belongs to a volume whose own root is absent, while "/missing" lies on "/", which is
        // there, and so gives the general error.
        QCOMPARE(CheckDirectory(gone), PathError::DeviceUnavailable);
        QCOMPARE(CheckDirectory(tmp.path() + "/missing"), PathError::Other);
        // Both "/" and the deeper root contain this path, and the deeper one must win. The path
        // itself need not exist.
        QCOMPARE(VolumeOf(gone + "/sub/dir"), gone);
        QCOMPARE(VolumeOf(tmp.path()), QStringLiteral("/"));
    }

    // No volume list is set here, so the result comes from the machine running the test. Only
    // properties that hold on any such machine are checked, not particular names.
    void realVolumesStartAtTheRootWithoutPseudoFileSystems() {
        const QList<Volume> volumes = ListVolumes();
        QVERIFY(!volumes.isEmpty());
        QCOMPARE(volumes.first().root, QStringLiteral("/"));
        for (const Volume& v : volumes) {
            QVERIFY2(!v.root.startsWith("/proc") && !v.root.startsWith("/sys") && !v.root.startsWith("/dev"),
                     qPrintable(v.root));
            QVERIFY2(QFileInfo(v.root).isDir(), qPrintable(v.root));
        }
    }

    void driveListChoosesTheVolumeOfAPath() {
        QTemporaryDir tmp;
        ServicesScope services;
        // The list is set before the box is constructed, because the count is checked straight
        // after construction.
        services.SetVolumes({{"/", "/"}, {tmp.path(), "stick"}});
        DriveListBox drives;
        QCOMPARE(drives.count(), 2);
        QCOMPARE(drives.itemText(0), QStringLiteral("/"));
        QSignalSpy changed(&drives, &DriveListBox::driveChanged);
        // setDrive accepts any path, even one that does not exist, and selects the volume
        // containing it. Here the box moves from "/" to "stick", which gives the first signal.
        drives.setDrive(tmp.path() + "/some/dir");
        QCOMPARE(drives.drive(), tmp.path());
        QCOMPARE(changed.count(), 1);
        drives.setDrive(tmp.path()); // the same volume again: no change
        QCOMPARE(changed.count(), 1);
        drives.setCurrentIndex(0); // as a user's choice
        QCOMPARE(drives.drive(), QStringLiteral("/"));
        QCOMPARE(changed.count(), 2);
        // The process's working directory lies on "/", so that volume answers with it. The
        // temporary volume does not contain it and answers with its own root.
        QCOMPARE(DriveCurrentDirectory("/"), QDir::currentPath());
        QCOMPARE(DriveCurrentDirectory(tmp.path()), tmp.path());
    }

    void fileListShowsMatchingOrdinaryFiles_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // The pattern "*.*" also matches README, which has no dot, as it did under DOS. The hidden
        // .secret.zip and the directory folder.zip are in neither row, although their names end in
        // .zip.
        QTest::newRow("every file") << "*.*" << QStringList{"BACKUP.ZIP", "README", "a.zip", "notes.txt"};
        QTest::newRow("archives, any case") << "*.zip" << QStringList{"BACKUP.ZIP", "a.zip"};
    }
    void fileListShowsMatchingOrdinaryFiles() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        MakeFiles(tmp.path(), {"notes.txt", "BACKUP.ZIP", "a.zip", "README", ".secret.zip"});
        MakeDirs(tmp.path(), {"folder.zip"});
        FileListBox list(false);
        list.setPattern(pattern);
        list.setPath(tmp.path());
        QStringList shown = Texts(list);
        QStringList sortedExpected = expected;
        // Equal sizes together with every expected name being present prove the same set of files,
        // since the names are distinct. The order of the rows is left open.
        QCOMPARE(shown.size(), sortedExpected.size());
        for (const QString& name : sortedExpected)
            QVERIFY2(shown.contains(name), qPrintable(name));
        QCOMPARE(list.path(), tmp.path());
    }

    void multiSelectionClickToggles() {
        QTemporaryDir tmp;
        MakeFiles(tmp.path(), {"a.txt", "b.txt", "c.txt"});
        FileListBox list(true);
        list.setPath(tmp.path());
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy clicked(&list, &FileListBox::fileClicked);
        ClickRow(list, 0);
        ClickRow(list, 2);
        QCOMPARE(list.selectedItems().size(), 2);
        QCOMPARE(list.currentFileName(), QStringLiteral("c.txt"));
        ClickRow(list, 0); // deselects, and is reported all the same
        QCOMPARE(list.selectedItems().size(), 1);
        // The current name follows the last click and not the selection: a.txt has just been
        // deselected, and the one row still selected is c.txt.
        QCOMPARE(list.currentFileName(), QStringLiteral("a.txt"));
        QCOMPARE(clicked.count(), 3);
    }

    void singleInstancePerProgramDirectory() {
        QTemporaryDir one, two;
        // Held by pointer so that it can be destroyed in mid-test while the other instances live
        // on.
        auto first = std::make_unique<SingleInstance>(one.path());
        QVERIFY(first->isFirst());
        SingleInstance second(one.path());
        QVERIFY(!second.isFirst());
        SingleInstance elsewhere(two.path());
        QVERIFY(elsewhere.isFirst());
        // Destroying the first instance frees the directory for the next one. The refused second
        // object is still alive at this point and must not keep the place occupied.
        first.reset();
        SingleInstance again(one.path());
        QVERIFY(again.isFirst());
    }

    void pictureButtonShowsPictureAndReportsMovement() {
        QWidget host;
        DBPush button("DBArchive", "&Zip", ArchivePicture(), &host);
        button.setGeometry(0, 0, 67, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(button.objectName(), QStringLiteral("DBArchive"));
        QCOMPARE(button.text(), QStringLiteral("&Zip"));
        QCOMPARE(button.iconSize(), QSize(41, 33));
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QSignalSpy moved(&button, &DBPush::mouseMoved);
        QSignalSpy clicked(&button, &DBPush::clicked);
        // No button is pressed during these moves, so the widget has to report plain hovering. At
        // least one signal is demanded rather than two, as the exact number of move events is not
        // relied upon.
        QTest::mouseMove(&button, QPoint(10, 10));
        QTest::mouseMove(&button, QPoint(20, 20));
        QVERIFY(moved.count() >= 1);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void picturesHaveTheirSizesAndGrounds() {
        QCOMPARE(ArchivePicture().size(), QSize(41, 33));
        QCOMPARE(UnarchivePicture().size(), QSize(41, 33));
        QCOMPARE(SelfPicture().size(), QSize(32, 32));
        QCOMPARE(CommentPicture().size(), QSize(32, 32));
        QCOMPARE(ExitPicture().size(), QSize(32, 32));
        const QImage mark = StepMarkPicture().toImage();
        QCOMPARE(mark.size(), QSize(28, 22));
        QCOMPARE(mark.pixelColor(0, 0), QColor(0, 128, 128));
        // Searches the whole picture for a pure red pixel, so the mark may change its shape or
        // place without breaking the test, but not its colour.
        bool red = false;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x)
                red |= mark.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
        QCOMPARE(ExitPicture().toImage().pixelColor(1, 1), QColor(0, 0, 128));
        QVERIFY(!ProgramIcon().isNull());
    }

    void ctl3dSwitchesToTheClassicStyleAndBack() {
        // The name is kept and not the style pointer, because QApplication deletes the old style
        // object when another is set.
        const QString before = QApplication::style()->name();
        StyleCtl3d library;
        library.Ctl3dRegister(1);
        library.Ctl3dAutoSubclass(1);
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
        library.Ctl3dUnregister(1);
        QCOMPARE(QApplication::style()->name(), before);
    }

    void hourglassIsOneAndGoesAway() {
        // Qt keeps override cursors on a stack, where two plain pushes would need two restores.
        // Showing the hourglass twice must still be undone by the single ShowDefaultPointer below.
        ShowHourglass();
        ShowHourglass();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ShowDefaultPointer();
        QVERIFY(!QApplication::overrideCursor());
    }

    void messageBoxLooks_data() {
        // The enumerations travel as int, which Qt Test can store and print without registering
        // further types. The test casts them back when it calls the service.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("expectedDefault");
        QTest::addColumn<int>("answer");
        const int ok = QMessageBox::Ok, yes = QMessageBox::Yes, no = QMessageBox::No;
        QTest::newRow("stop") << int(MsgIcon::Stop) << int(MsgButtons::Ok) << "CHECK PATH"
                              << int(QMessageBox::Critical) << ok << ok << int(MsgAnswer::Ok);
        QTest::newRow("exclamation") << int(MsgIcon::Exclamation) << int(MsgButtons::Ok) << "MORDANE"
                                     << int(QMessageBox::Warning) << ok << ok << int(MsgAnswer::Ok);
        QTest::newRow("information") << int(MsgIcon::Information) << int(MsgButtons::Ok) << "MORDANE"
                                     << int(QMessageBox::Information) << ok << ok << int(MsgAnswer::Ok);
        // The expected buttons are a mask of all those shown, while the default is one of them:
        // Yes and No are offered, and Yes is the answer when the default is clicked.
        QTest::newRow("question, Yes default")
            << int(MsgIcon::Question) << int(MsgButtons::YesNo) << "MORDANE" << int(QMessageBox::Question)
            << (yes | no) << yes << int(MsgAnswer::Yes);
        QTest::newRow("ok or cancel")
            << int(MsgIcon::Exclamation) << int(MsgButtons::OkCancel) << "ENCRYPTION ENABLED"
            << int(QMessageBox::Warning) << (ok | int(QMessageBox::Cancel)) << ok << int(MsgAnswer::Ok);
    }
    void messageBoxLooks() {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedButtons);
        QFETCH(int, expectedDefault);
        QFETCH(int, answer);
        // No icon or button value is -1, so the comparisons at the end fail if the box was never
        // looked at.
        int seenIcon = -1, seenButtons = -1, seenDefault = -1;
        QString seenTitle, seenText;
        // show() blocks until the box is answered, so the inspection has to be queued beforehand.
        // The timer fires inside the box's own event loop, while the variables captured by
        // reference are still in scope.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            // standardButton turns the button object back into its enumerator, and 0 stands for a
            // box without a default.
            seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
            seenTitle = box->windowTitle();
            seenText = box->text();
            // The click closes the box and lets show() return, so it comes after all the reading.
            box->defaultButton()->click(); // Enter takes the default
        });
        QtMessageService service;
        // The leading space in the text is intended: the comparison below demands that the service
        // passes the text on untrimmed.
        const MsgAnswer got = service.show(" Check Disk Drive.", title, MsgIcon(icon), MsgButtons(buttons));
        QCOMPARE(seenIcon, expectedIcon);
        QCOMPARE(seenButtons, expectedButtons);
        QCOMPARE(seenDefault, expectedDefault);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, QStringLiteral(" Check Disk Drive."));
        QCOMPARE(int(got), answer);
    }
};

// Creates the QApplication that the widgets need and runs the slots of the class. The moc output
// is included after it because the Q_OBJECT class is defined in a source file and must be complete
// by then.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
