// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandLine.h"

#include <utility>

// Moves the four parts into a new command line; the masked text is taken as the caller gives it.
CommandLine CommandLine::Masked(QString path, QStringList args, QString masked, QString code) {
    CommandLine line;
    line.program = std::move(path);
    line.arguments = std::move(args);
    line.codeWord = std::move(code);
    line.masked_ = std::move(masked);
    return line;
}
