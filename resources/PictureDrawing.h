// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawing of the program's pictures (resources/Pictures.h says what each
// shows). The build runs it once and stores the results in the program
// (resources/render); the program draws only what was not stored.

#include <QImage>
#include <QPixmap>

class QPainter;

QPixmap DrawnArchivePicture();
QPixmap DrawnUnarchivePicture();
QPixmap DrawnSelfPicture();
QPixmap DrawnCommentPicture();
QPixmap DrawnExitPicture();
QPixmap DrawnStepMarkPicture();
QImage DrawnProgramImage(int size);
// The program picture in its own 32 x 32 units, for a device of any kind (the
// build also writes it as a scalable icon).
void PaintProgramPicture(QPainter& painter);
