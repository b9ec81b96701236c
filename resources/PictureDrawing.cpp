// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/PictureDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the program's small pictures in code with QPainter. The picture functions make a fresh
// pixmap or image, turn on antialiasing and combine shape helpers that draw in the painter's
// current coordinates. Later shapes cover earlier ones, so the order of the calls is the order of
// depth. Most helpers leave their pen and brush set on the painter, so whatever is drawn next has
// to choose its own.
const QColor kButtonGrey(192, 192, 192);
const QColor kTeal(0, 128, 128);
const QColor kRed(220, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kDarkYellow(160, 140, 0);

// A new QPixmap holds undefined pixels, so it must be filled before painting; antialiased edges
// then blend into this ground.
QPixmap Canvas(int width, int height, const QColor& ground) {
    QPixmap pixmap(width, height);
    pixmap.fill(ground);
    return pixmap;
}

// A closed zipper standing upright: two cloth tapes, interlocking teeth and the
// slider with its pull tab at the top.
void DrawZipper(QPainter& p, int left) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 160));
    p.drawRect(left, 2, 6, 29);
    p.drawRect(left + 10, 2, 6, 29);
    // Eight rows, y = 8 to 29. The right tooth sits one pixel lower and shares two columns with
    // the left one (left + 7 and left + 8), which makes them look interlocked. The slider and its
    // tab are painted afterwards, over the upper teeth.
    for (int y = 8; y < 31; y += 3) {
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(left + 5, y, 4, 2);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(left + 7, y + 1, 4, 2);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 160, 40));
    p.drawRoundedRect(QRectF(left + 4.5, 2.5, 7, 6), 1.5, 1.5);
    p.setBrush(QColor(240, 200, 70));
    p.drawRoundedRect(QRectF(left + 6.5, 7.5, 3, 7), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(left + 7, 11, 2, 2);
}

// Both arrows span x 23 to 40 and y 2 to 31. The down arrow is the up arrow mirrored by y to 33 -
// y (13 becomes 20), so a point changed in one needs its partner changed in the other.
void DrawArrow(QPainter& p, bool up) {
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(31.5, 2);
        arrow.lineTo(40, 13);
        arrow.lineTo(35, 13);
        arrow.lineTo(35, 31);
        arrow.lineTo(28, 31);
        arrow.lineTo(28, 13);
        arrow.lineTo(23, 13);
    } else {
        arrow.moveTo(31.5, 31);
        arrow.lineTo(40, 20);
        arrow.lineTo(35, 20);
        arrow.lineTo(35, 2);
        arrow.lineTo(28, 2);
        arrow.lineTo(28, 20);
        arrow.lineTo(23, 20);
    }
    arrow.closeSubpath();
    p.setPen(QPen(QColor(110, 0, 0), 1));
    p.setBrush(kRed);
    p.drawPath(arrow);
}

QPixmap ZipperAndArrow(bool up) {
    // The zipper at 3 takes x 3 to 19 and the arrow ends at 40, which a width of 41 just holds.
    QPixmap pixmap = Canvas(41, 33, kButtonGrey);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawZipper(p, 3);
    DrawArrow(p, up);
    return pixmap;
}

void DrawFolder(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kDarkYellow, 1));
    p.setBrush(kYellow);
    QPainterPath folder;
    // The top edge steps up by 1.5 between 40 and 50 percent of the width, leaving the right half
    // higher.
    folder.moveTo(r.left(), r.top() + 1.5);
    folder.lineTo(r.left() + r.width() * 0.4, r.top() + 1.5);
    folder.lineTo(r.left() + r.width() * 0.5, r.top());
    folder.lineTo(r.right(), r.top());
    folder.lineTo(r.right(), r.bottom());
    folder.lineTo(r.left(), r.bottom());
    folder.closeSubpath();
    p.drawPath(folder);
}

void DrawSmallArrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(from, to);
    // Runs from the tip back to the tail, so both wings start at the tip. Turned 35 degrees to
    // either side and set to length 3.5, their far ends are the back corners of the head. The two
    // points must differ, or there is no direction to turn.
    const QLineF line(to, from);
    QLineF wing1 = line;
    wing1.setLength(3.5);
    wing1.setAngle(line.angle() + 35);
    QLineF wing2 = line;
    wing2.setLength(3.5);
    wing2.setAngle(line.angle() - 35);
    QPolygonF head{to, wing1.p2(), wing2.p2()};
    p.setBrush(Qt::black);
    p.drawPolygon(head);
}

// One floppy disk of size 20: its body, the metal shutter and the label.
void DrawFloppy(QPainter& p, QPointF at, const QColor& body, bool front) {
    // translate() adds to the painter's present transform: without save and restore, a second
    // floppy at 6, 6 after one at 1, 1 would land at 7, 7.
    p.save();
    p.translate(at);
    p.setPen(QPen(body.darker(220), 0.8));
    p.setBrush(body);
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(17, 0);
    shape.lineTo(20, 3);
    shape.lineTo(20, 20);
    shape.lineTo(0, 20);
    shape.closeSubpath();
    p.drawPath(shape);
    p.setBrush(QColor(210, 210, 220));
    p.setPen(QPen(QColor(90, 90, 90), 0.6));
    p.drawRect(QRectF(5, 0.5, 10, 6.5));
    p.setBrush(body.darker(160));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(11, 1.5, 2.5, 4.5));
    // The label.
    p.setBrush(front ? kYellow : QColor(240, 240, 240));
    p.setPen(QPen(QColor(90, 90, 90), 0.6));
    p.drawRect(QRectF(3, 9.5, 14, 9.5));
    if (front) {
        // A small zipper across the label.
        p.setPen(QPen(QColor(40, 40, 160), 1.2));
        p.drawLine(QPointF(4.5, 14.25), QPointF(15.5, 14.25));
        p.setPen(QPen(Qt::black, 0.8));
        // The teeth stand 1.6 apart from x = 5. The slider starts at 12.8 and is painted after
        // them, so a tooth that rounding lets through just below 13 stays hidden.
        for (double x = 5; x < 13; x += 1.6)
            p.drawLine(QPointF(x, 13), QPointF(x, 15.5));
        p.setBrush(QColor(200, 160, 40));
        p.drawRect(QRectF(12.8, 12.2, 2.8, 4.2));
    }
    p.restore();
}

} // namespace

QPixmap DrawnArchivePicture() {
    return ZipperAndArrow(true);
}
QPixmap DrawnUnarchivePicture() {
    return ZipperAndArrow(false);
}

QPixmap DrawnSelfPicture() {
    QPixmap pixmap = Canvas(32, 32, kButtonGrey);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The written page, with a folded corner.
    QPainterPath page;
    page.moveTo(18.5, 7.5);
    page.lineTo(26.5, 7.5);
    page.lineTo(30.5, 11.5);
    page.lineTo(30.5, 27.5);
    page.lineTo(18.5, 27.5);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(26.5, 7.5), QPointF(26.5, 11.5));
    p.drawLine(QPointF(26.5, 11.5), QPointF(30.5, 11.5));
    p.setPen(QPen(QColor(0, 0, 160), 1));
    // Lines at y = 14, 17, 20 and 23, the first one shorter. The added half centres the one-pixel
    // pen on a pixel row; on a whole number antialiasing would spread it over two.
    for (int y = 14; y <= 25; y += 3)
        p.drawLine(QPointF(20.5, y + 0.5), QPointF(y == 14 ? 25.5 : 28.5, y + 0.5));
    // Three folders whose arrows lead into the page.
    const QRectF folders[] = {{1.5, 1.5, 9, 7}, {1.5, 12.5, 9, 7}, {1.5, 23.5, 9, 7}};
    for (const QRectF& f : folders)
        DrawFolder(p, f);
    // All three arrows end at x = 17.5, one pixel before the page's left edge at 18.5.
    DrawSmallArrow(p, {11.5, 5.5}, {17.5, 11.5});
    DrawSmallArrow(p, {11.5, 16.5}, {17.5, 16.5});
    DrawSmallArrow(p, {11.5, 27}, {17.5, 22.5});
    return pixmap;
}

QPixmap DrawnCommentPicture() {
    QPixmap pixmap = Canvas(32, 32, kButtonGrey);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The note sheet with a shadow and its ruled lines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110));
    // Painted before the sheet, which leaves only a strip of about two pixels visible on the right
    // and at the bottom.
    p.drawRect(QRectF(7, 8, 22, 22));
    p.setPen(QPen(kDarkYellow, 1));
    p.setBrush(QColor(255, 255, 130));
    p.drawRect(QRectF(4.5, 5.5, 22, 22));
    p.setPen(QPen(QColor(90, 90, 200), 1));
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(7, y + 0.5), QPointF(24, y + 0.5));
    // The paper clip over the top edge.
    QPainterPath clip;
    clip.moveTo(12, 15);
    clip.lineTo(12, 4);
    // Angles count counter-clockwise from three o'clock, so 180 with a sweep of -180 goes from the
    // left over the top to the right. The lower arc, from 0, goes from the right under the bottom
    // to the left. Each arc begins where the path stands; otherwise arcTo would add a joining
    // line.
    clip.arcTo(QRectF(12, 1, 6, 6), 180, -180);
    clip.lineTo(18, 13);
    clip.arcTo(QRectF(14, 11, 4, 4), 0, -180);
    clip.lineTo(14, 6);
    p.setPen(QPen(QColor(60, 60, 70), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
    // The same path again with a thin light pen leaves the dark stroke as a rim on both sides.
    p.setPen(QPen(QColor(200, 200, 210), 0.6));
    p.drawPath(clip);
    return pixmap;
}

QPixmap DrawnExitPicture() {
    QPixmap pixmap = Canvas(32, 32, kNavy);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The grey door frame and the dark opening.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(8, 3, 18, 27));
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(11, 6, 12, 24));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(15, 14, 8, 16)); // light falling through the doorway
    // The red door swung open on its left hinge, towards the viewer.
    QPolygonF door{{11, 6}, {4, 3}, {4, 31}, {11, 30}};
    p.setPen(QPen(QColor(100, 0, 0), 1));
    p.setBrush(kRed);
    p.drawPolygon(door);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(5.8, 17.5), 1.2, 1.4);
    return pixmap;
}

QPixmap DrawnStepMarkPicture() {
    QPixmap pixmap = Canvas(28, 22, kTeal);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath check;
    check.moveTo(4, 11);
    check.lineTo(10, 18);
    check.lineTo(24, 3);
    p.setPen(QPen(QColor(120, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The wider dark stroke goes first, moved slightly right and down, so the red one on top
    // leaves a shadowed rim.
    p.drawPath(check.translated(0.6, 0.6));
    p.setPen(QPen(QColor(255, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
    return pixmap;
}

QImage DrawnProgramImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a 32 by 32 grid: size 16 gives a factor of 0.5, where
    // whole-number division would give 0.
    p.scale(size / 32.0, size / 32.0);
    PaintProgramPicture(p);
    p.end();
    return image;
}

// Fills 1 to 31 of the 32-unit grid, three floppies of 20 each set 5 further on; a caller wanting
// another size scales the painter first. Only the last lies uncovered, so it gets the detailed
// label.
void PaintProgramPicture(QPainter& p) {
    DrawFloppy(p, {1, 1}, QColor(200, 20, 20), false);
    DrawFloppy(p, {6, 6}, QColor(30, 50, 200), false);
    DrawFloppy(p, {11, 11}, QColor(128, 128, 128), true);
}
