// SPDX-License-Identifier: GPL-3.0-or-later
// The directory list takes its folder pictures from the style only once it is
// shown; what a shown list displays is the same as if it had them from the start.

#include "platform/gui/DirListBox.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage Picture(const QIcon& icon) {
    return icon.pixmap(14, 14).toImage();
}

// Each entry's picture: "open" for the path and its ancestors, "closed" for a subdirectory.
QStringList Pictures(const DirListBox& list) {
    const QImage open = Picture(list.style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closed = Picture(list.style()->standardIcon(QStyle::SP_DirClosedIcon));
    QStringList kinds;
    for (int row = 0; row < list.count(); ++row) {
        const QImage shown = Picture(list.item(row)->icon());
        kinds << (list.item(row)->icon().isNull() ? "none"
                  : shown == open                 ? "open"
                  : shown == closed               ? "closed"
                                                  : "other");
    }
    return kinds;
}

} // namespace

class TestDirListIcons : public QObject {
    Q_OBJECT
private slots:
    void picturesWhenShown() {
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath("a/sub1"));
        QVERIFY(QDir(tmp.path()).mkpath("a/sub2"));
        const QString a = tmp.filePath("a");
        const int ancestors = a.count('/') + 1; // the root, each parent, a itself

        QWidget host;
        auto* list = new DirListBox(&host);
        QCOMPARE(list->setPath(a), PathError::None); // filled while hidden
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QStringList expected(ancestors, "open");
        expected << "closed"
                 << "closed";
        QCOMPARE(Pictures(*list), expected);

        // Filled again while shown, and after being hidden and shown again.
        QCOMPARE(list->setPath(tmp.filePath("a/sub1")), PathError::None);
        QCOMPARE(Pictures(*list), QStringList(ancestors + 1, "open"));
        host.hide();
        QCOMPARE(list->setPath(a), PathError::None);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(Pictures(*list), expected);
    }
};

QTEST_MAIN(TestDirListIcons)
#include "tst_dirlisticons.moc"
