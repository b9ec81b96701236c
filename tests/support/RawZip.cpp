// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawZip.h"

namespace harness {

namespace {

// Runs a caller's Python script behind a fixed prelude that builds zip structures byte by byte.
// Zip.add appends a local header and data to body, taking the current length as the entry's
// offset, and notes the entry in records; save then writes body, central records and end record in
// that order. The offsets are fixed when an entry is added, so bytes appended to body later don't
// disturb earlier entries. Declared sizes and CRC are kept apart from the stored data and can
// contradict it.
const char kPrelude[] = R"PY(
import sys, struct, zlib

def deflate(data, level=9):
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()

class Zip:
    def __init__(self, front=b''):
        self.body = bytearray(front)
        self.records = []

    def add(self, name, data, method=8, plain=None, size=None, crc=None, flags=0, zip64=False, host=3,
            mode=0o100644, central=True):
        if plain is None:
            plain = zlib.decompress(bytes(data), -15) if method == 8 else data
        e = dict(name=name, off=len(self.body), method=method, comp=len(data),
                 size=len(plain) if size is None else size,
                 crc=zlib.crc32(plain) if crc is None else crc, flags=flags, zip64=zip64, host=host,
                 mode=mode)
        extra = struct.pack('<HHQQ', 1, 16, e['size'], e['comp']) if zip64 else b''
        big = 0xffffffff
        self.body += struct.pack('<IHHHHHIIIHH', 0x04034b50, 45 if zip64 else 20, flags, method, 0, 0x21,
                                 e['crc'], big if zip64 else e['comp'], big if zip64 else e['size'],
                                 len(name), len(extra)) + name + extra + data
        if central:
            self.records.append(e)
        return e

    def central(self, e, **overrides):
        self.records.append(dict(e, **overrides))

    def directory(self, records=None):
        cd = bytearray()
        big = 0xffffffff
        for e in self.records if records is None else records:
            z64 = e['zip64']
            extra = struct.pack('<HHQQ', 1, 16, e['size'], e['comp']) if z64 else b''
            cd += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, (e['host'] << 8) | 20, 45 if z64 else 20,
                              e['flags'], e['method'], 0, 0x21, e['crc'], big if z64 else e['comp'],
                              big if z64 else e['size'], len(e['name']), len(extra), 0, 0, 0,
                              (e['mode'] << 16) & 0xffffffff, e['off']) + e['name'] + extra
        return cd

    @staticmethod
    def end(count, size, offset, comment=b''):
        return struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, size, offset, len(comment)) + comment

    def save(self, path):
        cd = self.directory()
        n = len(self.records)
        with open(path, 'wb') as f:
            f.write(self.body + cd + Zip.end(n, len(cd), len(self.body)))
)PY";

} // namespace

RunResult RawZip(const QString& script, const QString& zipPath, const QStringList& more) {
    // The prelude ends with a newline, so the script starts on a fresh line and has to begin
    // without indentation. zipPath arrives as sys.argv[1], the entries of more from sys.argv[2]
    // on.
    const RunResult run = Python(QString::fromUtf8(kPrelude) + script, QStringList{zipPath} + more);
    // A failed script only warns, with Python's own message; the result is returned all the same,
    // and the caller has to check exitCode.
    if (run.exitCode != 0)
        qWarning("the zipfile could not be made: %s", run.err.constData());
    return run;
}

} // namespace harness
