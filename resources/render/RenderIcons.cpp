// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the build: draws the program icon at the sizes of the hicolor theme
// for the installed copy, and as a scalable picture.
// Usage: render_icons <output dir> <size>...
// Writes <output dir>/<size>x<size>/apps/mordane.png for each size and
// <output dir>/scalable/apps/mordane.svg.

#include "resources/PictureDrawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool WriteScalable(const QString& dir) {
    if (!QDir().mkpath(dir))
        return false;
    QSvgGenerator svg;
    svg.setFileName(QDir(dir).filePath(QStringLiteral("mordane.svg")));
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Mordane"));
    svg.setDescription(QStringLiteral("three stacked floppy disks"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    PaintProgramPicture(p);
    return p.end();
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_icons <output dir> <size>...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString dir = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        if (size <= 0 || !QDir().mkpath(dir) ||
            !DrawnProgramImage(size).save(QDir(dir).filePath(QStringLiteral("mordane.png")), "PNG")) {
            std::fprintf(stderr, "render_icons: cannot write the %s-pixel icon\n", argv[i]);
            return 1;
        }
    }
    if (!WriteScalable(out.filePath(QStringLiteral("scalable/apps")))) {
        std::fprintf(stderr, "render_icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
