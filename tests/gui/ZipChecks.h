// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading archives back with independent tools: Info-ZIP's unzip and zipinfo,
// and Python's zipfile, which reports what an archive holds byte for byte.

#include "tests/support/ToolHarness.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zipchecks {

using harness::ReadFile;
using harness::WriteFile;

// Python's zipfile: every member read (so its CRC is checked), one line for each
// with name, size, CRC and time, sorted; empty when the archive can't be read.
inline QStringList MemberRecords(const QString& zip) {
    const RunResult r =
        harness::Run("python3", {"-c",
                                 "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "rows = []\n"
                                 "for i in z.infolist():\n"
                                 "    z.read(i) if not i.flag_bits & 1 else None\n"
                                 "    rows.append('%s %d %08x %s' % (i.filename, i.file_size, i.CRC,\n"
                                 "                                 i.date_time))\n"
                                 "print('\\n'.join(sorted(rows)))\n",
                                 zip});
    return r.exitCode == 0 ? QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts) : QStringList();
}

// The archive comment's bytes as Python's zipfile reads them from the end record.
inline QByteArray CommentBytes(const QString& zip) {
    const RunResult r =
        harness::Run("python3", {"-c",
                                 "import sys, zipfile\n"
                                 "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).comment.hex())\n",
                                 zip});
    return r.exitCode == 0 ? QByteArray::fromHex(r.out) : QByteArray("(unreadable)");
}

using harness::ZipinfoComment;

} // namespace zipchecks
