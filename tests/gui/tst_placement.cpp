// SPDX-License-Identifier: GPL-3.0-or-later
// Centring a dialog on its screen.

#include "platform/gui/FormPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// Tests centring at two levels: CenterForm moves a real widget and is checked in pixels, while
// CenterFormPosition is given plain sizes and returns a position, or nothing when its flag is
// false. The widgets are never shown, so their positions come from the calls made here.
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void centresNormalForm();
    void maximisedFormStays();
    void centerFormPosition();
};

void TestPlacement::centresNormalForm() {
    QWidget form;
    form.resize(400, 200); // 6000 x 3000 twips
    CenterForm(&form);
    const QRect area = form.screen()->availableGeometry();
    // The area's top left is added because the available area need not start at the screen's
    // origin.
    QCOMPARE(form.pos(), area.topLeft() + QPoint((area.width() - 400) / 2, (area.height() - 200) / 2));
    QCOMPARE(form.size(), QSize(400, 200));
}

void TestPlacement::maximisedFormStays() {
    QWidget form;
    form.resize(400, 200);
    form.move(7, 9);
    form.setWindowState(Qt::WindowMaximized);
    // Read after the state change, so that only a move by CenterForm can fail the test.
    const QPoint before = form.pos();
    CenterForm(&form);
    QCOMPARE(form.pos(), before);
}

void TestPlacement::centerFormPosition() {
    // Half the space left over: (9600 - 6000) / 2 = 1800 and (7200 - 3000) / 2 = 2100.
    QCOMPARE(CenterFormPosition(QSize(9600, 7200), QSize(6000, 3000), true),
             std::optional<QPoint>(QPoint(1800, 2100)));
    QCOMPARE(CenterFormPosition(QSize(9600, 7200), QSize(6000, 3000), false), std::nullopt);
    // Larger than the screen: overhangs both edges equally.
    QCOMPARE(CenterFormPosition(QSize(9600, 7200), QSize(10600, 8200), true),
             std::optional<QPoint>(QPoint(-500, -500)));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
