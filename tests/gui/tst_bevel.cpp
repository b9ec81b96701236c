// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D bevel: the lines it is made of and the pixels the painter makes
// of them on the parent's surface.

#include "platform/gui/Bevel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

namespace {

// Each constant is opaque ARGB, because QImage::pixel returns the alpha byte too. The colours in a
// BevelLine have none, so linesOfOneRing compares against 0x808080 instead.
constexpr QRgb kDarkGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBackground = 0xFF123456; // a colour the bevel never uses

// The parent's surface with the control at its place, bevel drawn.
QImage Render(const QRect& control, const QString& style, int width) {
    // The image must hold the control and its outermost ring: nine rings around (40, 30, 100, 40)
    // reach from (31, 21) to (148, 78), well inside 200 x 120.
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(kBackground);
    // Neither widget is shown. The child carries the geometry, and the painting goes to the image,
    // which has the parent's size.
    QWidget parent;
    parent.resize(image.size());
    QWidget child(&parent);
    child.setGeometry(control);
    QPainter painter(&image);
    Draw3DBorder(painter, &child, style, width);
    return image;
}

// Every pixel of ring `distance` around the control has the bevel's colours:
// top and left sides a, bottom and right sides b, the top-right and
// bottom-right corners b, the other two corners a.
void CheckRing(const QImage& image, const QRect& c, int distance, QRgb a, QRgb b) {
    // For the control (40, 30, 100, 40) at distance 1 this gives top 29, bottom 70, left 39 and
    // right 140, the first pixels outside the control.
    const int top = c.y() - distance, bottom = c.y() + c.height() - 1 + distance;
    const int left = c.x() - distance, right = c.x() + c.width() - 1 + distance;
    // Stops before the right edge because the top-right corner has colour b. The bottom loop
    // starts one pixel in for the same reason, as the bottom-left corner has colour a.
    for (int x = left; x < right; ++x) {
        QCOMPARE(image.pixel(x, top), a);
    }
    for (int x = left + 1; x <= right; ++x)
        QCOMPARE(image.pixel(x, bottom), b);
    for (int y = top; y <= bottom; ++y)
        QCOMPARE(image.pixel(right, y), b);
    for (int y = top; y <= bottom; ++y)
        QCOMPARE(image.pixel(left, y), a);
}

// Walks up one column from the control's top-left pixel until it meets the background or the
// image's edge. A black ring counts like a coloured one.
int CountRings(const QImage& image, const QRect& c) {
    int rings = 0;
    while (c.y() - rings - 1 >= 0 && image.pixel(c.x(), c.y() - rings - 1) != kBackground)
        ++rings;
    return rings;
}

} // namespace

// Qt Test runs the private slots as tests, and widths runs once for each row that widths_data
// adds.
class TestBevel : public QObject {
    Q_OBJECT

private slots:
    void linesOfOneRing();
    void txtDecryptPixels();
    void widths_data();
    void widths();
    void styleCaseAndRaised();
    void controlAreaUntouched();
    void painterStateRestored();
};

void TestBevel::linesOfOneRing() {
    // The control covers x 10 to 109 and y 20 to 39, so the ring's corners are (9, 19) and (110,
    // 40).
    const QList<BevelLine> lines = BevelLines(QRect(10, 20, 100, 20), QStringLiteral("sunken"), 1);
    QCOMPARE(lines.size(), 4);
    // From corner to corner: top, right, bottom, left.
    QCOMPARE(lines[0].from, QPoint(9, 19));
    QCOMPARE(lines[0].to, QPoint(110, 19));
    QCOMPARE(lines[1].to, QPoint(110, 40));
    QCOMPARE(lines[2].to, QPoint(9, 40));
    QCOMPARE(lines[3].to, QPoint(9, 19));
    QCOMPARE(lines[0].colour, 0x808080u);
    QCOMPARE(lines[1].colour, 0xFFFFFFu);
    QCOMPARE(lines[2].colour, 0xFFFFFFu);
    QCOMPARE(lines[3].colour, 0x808080u);
}

void TestBevel::txtDecryptPixels() {
    const QImage image = Render(QRect(10, 20, 100, 20), QStringLiteral("sunken"), 1);
    // Ends at 109 because the corner (110, 19) is white, which the next loop checks from y 19.
    for (int x = 9; x <= 109; ++x)
        QCOMPARE(image.pixel(x, 19), kDarkGrey);
    for (int y = 19; y <= 40; ++y)
        QCOMPARE(image.pixel(110, y), kWhite);
    for (int x = 10; x <= 110; ++x)
        QCOMPARE(image.pixel(x, 40), kWhite);
    for (int y = 19; y <= 40; ++y)
        QCOMPARE(image.pixel(9, y), kDarkGrey);
    // Just past two opposite corners the background must remain, so the ring is one pixel thick.
    QCOMPARE(image.pixel(8, 18), kBackground);
    QCOMPARE(image.pixel(111, 41), kBackground);
    QCOMPARE(CountRings(image, QRect(10, 20, 100, 20)), 1);
}

// The number of coloured rings is the width held between 1 and 8. The rows from 3 up expect one
// black ring more, outside the coloured ones.
void TestBevel::widths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("coloured");
    QTest::addColumn<bool>("blackRing");
    QTest::newRow("0 draws one") << 0 << 1 << false;
    QTest::newRow("negative draws one") << -3 << 1 << false;
    QTest::newRow("2 (LblCue)") << 2 << 2 << false;
    QTest::newRow("3") << 3 << 3 << true;
    QTest::newRow("8") << 8 << 8 << true;
    QTest::newRow("12 clamps to 8") << 12 << 8 << true;
}

void TestBevel::widths() {
    QFETCH(int, width);
    QFETCH(int, coloured);
    QFETCH(bool, blackRing);
    const QRect control(40, 30, 100, 40);
    const QList<BevelLine> lines = BevelLines(control, QStringLiteral("sunken"), width);
    // Four lines make a ring, so width 12 gives 4 * (8 + 1) = 36 lines.
    QCOMPARE(lines.size(), 4 * (coloured + (blackRing ? 1 : 0)));

    const QImage image = Render(control, QStringLiteral("sunken"), width);
    for (int i = 1; i <= coloured; ++i)
        CheckRing(image, control, i, kDarkGrey, kWhite);
    if (blackRing)
        CheckRing(image, control, coloured + 1, kBlack, kBlack);
    // CheckRing looks only at the rings it is told about; this count fails if there is one too
    // many.
    QCOMPARE(CountRings(image, control), coloured + (blackRing ? 1 : 0));
}

void TestBevel::styleCaseAndRaised() {
    const QRect control(40, 30, 100, 40);
    QCOMPARE(Render(control, QStringLiteral("SUNKEN"), 2), Render(control, QStringLiteral("sunken"), 2));
    const QImage raised = Render(control, QStringLiteral("Raised"), 2);
    // Raised swaps the two colours, corners included. Width 2 has no black ring.
    CheckRing(raised, control, 1, kWhite, kDarkGrey);
    CheckRing(raised, control, 2, kWhite, kDarkGrey);
}

void TestBevel::controlAreaUntouched() {
    const QRect control(40, 30, 100, 40);
    const QImage image = Render(control, QStringLiteral("sunken"), 8);
    // QRect's bottom and right are the last pixels inside, hence the inclusive bounds.
    for (int y = control.top(); y <= control.bottom(); ++y)
        for (int x = control.left(); x <= control.right(); ++x)
            QCOMPARE(image.pixel(x, y), kBackground);
}

void TestBevel::painterStateRestored() {
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(kBackground);
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(20, 20, 50, 20);
    QPainter painter(&image);
    // If this scale still applied while the bevel is drawn, the point (19, 19) would land at (285,
    // 285), outside the image.
    painter.scale(15, 15); // a parent that draws in another unit
    QPen pen(Qt::red, 4);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform before = painter.transform();
    Draw3DBorder(painter, &child, QStringLiteral("sunken"), 2);
    QCOMPARE(painter.transform(), before);
    QCOMPARE(painter.pen(), pen);
    QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    // Drawn in pixels despite the parent's scale.
    QCOMPARE(image.pixel(19, 19), kDarkGrey);
    QCOMPARE(image.pixel(70, 40), kWhite);
}

QTEST_MAIN(TestBevel)
#include "tst_bevel.moc"
