// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures as drawn when the program was built (resources/render), by name:
// "archive", "unarchive", "self", "comment", "exit", "stepmark" and
// "program-<size>" for the program picture at 16, 32, 48 and 64 pixels. The
// image shares the stored bytes; a name that was not stored gives a null image.

#include <QImage>

QImage StoredPicture(const char* name);
