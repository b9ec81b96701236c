// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Pictures.h"

#include "resources/PictureDrawing.h"
#include "resources/StoredPictures.h"

#include <QByteArray>
#include <QHash>

namespace {

// The picture as the build drew it, or drawn now when the build did not store it.
QPixmap Picture(const char* name, QPixmap (*draw)()) {
    const QImage stored = StoredPicture(name);
    return stored.isNull() ? draw() : QPixmap::fromImage(stored);
}

// The program's picture at one size, kept: the program icon is asked for by
// every window and the application.
const QImage& ProgramImage(int size) {
    static QHash<int, QImage> kept;
    auto found = kept.find(size);
    if (found != kept.end())
        return *found;
    QImage image = StoredPicture(("program-" + QByteArray::number(size)).constData());
    if (image.isNull())
        image = DrawnProgramImage(size);
    return *kept.insert(size, image);
}

} // namespace

QPixmap ArchivePicture() {
    return Picture("archive", DrawnArchivePicture);
}

QPixmap UnarchivePicture() {
    return Picture("unarchive", DrawnUnarchivePicture);
}

QPixmap SelfPicture() {
    return Picture("self", DrawnSelfPicture);
}

QPixmap CommentPicture() {
    return Picture("comment", DrawnCommentPicture);
}

QPixmap ExitPicture() {
    return Picture("exit", DrawnExitPicture);
}

QPixmap StepMarkPicture() {
    return Picture("stepmark", DrawnStepMarkPicture);
}

QPixmap ProgramPicture(int size) {
    return QPixmap::fromImage(ProgramImage(size));
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(ProgramPicture(size));
    return icon;
}
