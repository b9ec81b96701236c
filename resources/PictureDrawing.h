#pragma once

// The drawing of the program's pictures (resources/Pictures.h says what each
// shows). The build runs it once and stores the results in the program
// (resources/render); the program draws only what was not stored.

#include <QImage>
#include <QPixmap>

QPixmap DrawnArchivePicture();
QPixmap DrawnUnarchivePicture();
QPixmap DrawnSelfPicture();
QPixmap DrawnCommentPicture();
QPixmap DrawnExitPicture();
QPixmap DrawnStepMarkPicture();
QImage DrawnProgramImage(int size);
