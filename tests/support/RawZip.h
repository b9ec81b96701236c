// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Zipfiles written record by record with Python's struct, for archives no honest writer makes: members
// sharing one stream, sizes that lie, names in code page 437, foreign hosts.
//
// The script runs after a prelude that defines, with sys, struct and zlib imported:
//   deflate(data, level=9)          raw deflate stream of `data`
//   z = Zip(front=b'')               `front` comes first, and the offsets count it
//   e = z.add(name, data, method=8, plain=None, size=None, crc=None, flags=0, zip64=False, host=3,
//             mode=0o100644, central=True)
//       writes a local header and `data` (already compressed when method is 8); `plain` is the
//       content the CRC and the declared size are taken from (default: `data` inflated or as it is);
//       `size`/`crc` override what is declared; answers the entry; `central` adds its central record
//   z.central(e, **overrides)       one more central record for entry `e` (name=..., host=..., ...)
//   z.body                          the bytes written so far (a bytearray the script may append to)
//   z.directory(records=None)       the central records of `records` (default: the entries added)
//   Zip.end(count, size, offset, comment=b'')   an end record
//   z.save(path)                    writes the central directory and the end record
// Names are bytes. sys.argv[1] is the zipfile's path, further arguments follow.
#include "ToolHarness.h"

namespace harness {

RunResult RawZip(const QString& script, const QString& zipPath, const QStringList& more = {});

} // namespace harness
