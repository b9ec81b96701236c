// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's pictures, drawn in code: the five mode-button pictures, the
// step mark and the program icon.

#include <QIcon>
#include <QPixmap>

QPixmap ArchivePicture();              // 41 x 33: zipper and a red arrow pointing up
QPixmap UnarchivePicture();            // 41 x 33: the same zipper and a red arrow pointing down
QPixmap SelfPicture();                 // 32 x 32: a written page fed by arrows from yellow folders
QPixmap CommentPicture();              // 32 x 32: a yellow note sheet held by a paper clip
QPixmap ExitPicture();                 // 32 x 32: a red door standing open in a grey frame
QPixmap StepMarkPicture();             // 28 x 22: a red check mark on the panel's teal
QPixmap ProgramPicture(int size = 32); // three stacked floppy disks
QIcon ProgramIcon();
