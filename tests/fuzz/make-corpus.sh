#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpora under corpus/: hand-made inputs for the argument, name and settings
# readers, and small zipfiles written by the project's pkzip and zip2exe, Info-ZIP zip and
# Python's zipfile for the self-extractor writer. Usage: make-corpus.sh BUILD_BIN_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:?usage: make-corpus.sh build/bin}")"
corpus="$here/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Words separated by NUL; the first byte picks the switch list (0 pkzip, 1 pkunzip, 2 zip2exe).
args() { # name tool words...
  local name=$1 tool=$2
  shift 2
  { printf "\\x0$tool"; printf '%s\0' "$@" | head -c -1; } >"$corpus/fuzz_toolargs/$name"
}
mkdir -p "$corpus/fuzz_toolargs"
args pkzip-add 0 -ex -r -p /arc/BACKUP.ZIP @temp.lst
args pkzip-group 0 -\&-rp -s /arc/B /data/\*.\*
args pkzip-codeword 0 -sSecret -m -z BACKUP.ZIP
args pkzip-bad 0 -q -r- -- - BACKUP
args pkunzip-extract 1 -d -o BACKUP.ZIP /out/ @temp.lst
args pkunzip-code 1 -s BACKUP.ZIP "a b/c.txt"
args zip2exe-out 2 /arc/BACKUP.ZIP ""

mkdir -p "$corpus/fuzz_membername"
i=0
for name in 'a/b.txt' 'dir/' '' '..\x' 'a\..\..\x' '/etc/passwd' 'C:\boot.ini' 'c:x' './a/./b//c' \
  'a/..' '...' '\\server\share\f' $'*.TXT\0a.txt' $'*.*\0README' $'A?C\0abc' $'sub\\*.c\0sub/x.c' \
  $'*a*a*a*a*b\0aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'; do
  printf '%s' "$name" >"$corpus/fuzz_membername/name$((i++))"
done

mkdir -p "$corpus/fuzz_settings"
printf '%s\r\n' /opt/pkzip '12/21/96  /arc/BACKUP.ZIP' '' '' '' '' /home/u/Quick >"$corpus/fuzz_settings/plain"
printf '%s\n' '"/opt/pk,zip"' '12/21/96  /a.zip,12/22/96  /b.zip' , '' '' '  /q' >"$corpus/fuzz_settings/quoted-lf"
printf '%s\r\n' /opt/pkzip '' '' >"$corpus/fuzz_settings/short"
printf '%s\r\n' '"/opt/""pk"", zip"' '"12/21/96  /a"^J"^@b.zip"' '"x"^' '"a""' '"^Z"' '' '"/q"^?"' >"$corpus/fuzz_settings/escaped"
printf '/opt\r\n\0\r\n\r\n\r\n\r\n\r\n\r\n' >"$corpus/fuzz_settings/nul"
printf '\xef\xbb\xbf/\xc3\xa9t\xc3\xa9\r\n\r\n\r\n\r\n\r\n\r\n\xff\r\n' >"$corpus/fuzz_settings/utf8-bad"

mkdir -p "$corpus/fuzz_sfxwriter"
cd "$work"
printf 'hello\n' >a.txt
mkdir sub && printf 'second file\n' >sub/b.txt
sfx="$corpus/fuzz_sfxwriter"
"$bin/pkzip" -rp one.zip a.txt sub >/dev/null && cp one.zip "$sfx/pkzip.zip"
printf 'the comment' | "$bin/pkzip" one.zip -z >/dev/null && cp one.zip "$sfx/pkzip-comment.zip"
# zip2exe with a 64-byte stand-in for its extractor keeps the seed small.
mkdir tool && cp "$bin/zip2exe" tool/ && head -c 64 /dev/zero >tool/sfxstub
tool/zip2exe one.zip . >/dev/null && cp one.exe "$sfx/sfx.exe"
zip -q -X -fz z64.zip a.txt && cp z64.zip "$sfx/infozip-zip64.zip"
zip -q -X -e -P pw enc.zip a.txt sub/b.txt && cp enc.zip "$sfx/infozip-encrypted.zip"
python3 - "$sfx" <<'PY'
import io, sys, zipfile
out = sys.argv[1]
class Stream(io.RawIOBase):  # unseekable: sizes go to data descriptors (bit 3)
    def __init__(self): self.b = bytearray()
    def writable(self): return True
    def write(self, d): self.b += d; return len(d)
s = Stream()
with zipfile.ZipFile(s, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("streamed.txt", "data " * 20)
open(out + "/python-stream.zip", "wb").write(bytes(s.b))
with zipfile.ZipFile(out + "/python-empty.zip", "w") as z:
    z.comment = b"no members"
# One stored member whose local-header offset sits in the zip64 extra field (0xFFFFFFFF in the
# central directory), with a zip64 end record and locator, as writers of huge archives leave it.
import struct, zlib
name, data = b"big.txt", b"zip64 offset\n"
crc = zlib.crc32(data)
local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, 0, 0, 0, 0, crc, len(data), len(data), len(name), 0) + name + data
extra = struct.pack("<HHQ", 1, 8, 0)
central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, 0, 0, crc, len(data), len(data),
                      len(name), len(extra), 0, 0, 0, 0, 0xFFFFFFFF) + name + extra
cd_at = len(local)
z64_at = cd_at + len(central)
z64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(central), cd_at)
locator = struct.pack("<IIQI", 0x07064B50, 0, z64_at, 1)
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
open(out + "/zip64-offset.zip", "wb").write(local + central + z64 + locator + end)
# Two that once made the writer reach outside its buffer: a zip64 end record placed in the end
# record's comment, after its locator, and a zip64 field whose length runs past the directory.
z64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 0, 0, 0, 0)
locator = struct.pack("<IIQI", 0x07064B50, 0, 42, 1)
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0, 0, 0, 0, len(z64))
open(out + "/hostile-zip64-record-after-end.zip", "wb").write(locator + end + z64)
extra = struct.pack("<HH", 1, 24)
central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                      0, len(extra), 0, 0, 0, 0, 0xFFFFFFFF) + extra
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), 0, 0)
open(out + "/hostile-zip64-field-past-directory.zip", "wb").write(central + end)
b = open(out + "/pkzip.zip", "rb").read()
open(out + "/truncated.zip", "wb").write(b[:-10])
PY
# The directory reader: the zipfiles above, and more from Info-ZIP zip and Python.
zd="$corpus/fuzz_zipdirectory"
mkdir -p "$zd"
cp "$sfx"/* "$zd"/
printf 'zip comment\n' | zip -q -X -r -z "$zd/infozip-comment.zip" a.txt sub
zip -q -X -r - a.txt sub | cat >"$zd/infozip-streamed.zip"
python3 - "$zd" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out + "/python-dirs.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("docs/", "")
    z.writestr("docs/sub/A.TXT", "abc")
    z.writestr("dir\\file.txt", "backslash")
    z.writestr("\u00c4pfel.txt", "utf-8 flagged")
with zipfile.ZipFile(out + "/python-zip64.zip", "w") as z:
    with z.open("big.txt", "w", force_zip64=True) as f:
        f.write(b"forced zip64\n")
    z.comment = b"zip64 comment"
# A code page 437 name: the same bytes in the local and the central header, no UTF-8 flag.
b = bytearray(open(out + "/python-zip64.zip", "rb").read())
open(out + "/cp437-name.zip", "wb").write(bytes(b).replace(b"big.txt", b"\x81ber.tx"))
PY
# The pre-check against libzip: honest zipfiles from above, and bombs a check that reads the
# zipfile differently from libzip would pass (a 64 KiB stream shared by ten entries).
mr="$corpus/fuzz_memberranges"
mkdir -p "$mr"
cp "$sfx"/{pkzip.zip,sfx.exe,infozip-zip64.zip,infozip-encrypted.zip,python-stream.zip,zip64-offset.zip} "$mr"/
python3 - "$mr" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()
def local(body, name, data, method, plain):
    e = dict(name=name, off=len(body), method=method, comp=len(data), size=len(plain), crc=zlib.crc32(plain), flags=0)
    body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0x21, e["crc"], e["comp"], e["size"],
                        len(name), 0) + name + data
    return e
def directory(records):
    return b"".join(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x314, 20, e["flags"], e["method"], 0, 0x21,
                                e["crc"], e["comp"], e["size"], len(e["name"]), 0, 0, 0, 0, 0, e["off"]) + e["name"]
                    for e in records)
def end(count, size, offset):
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, size, offset, 0)
def start(front=b""):
    body = bytearray(front)
    bomb = local(body, b"bomb", deflate(bytes(64 << 10)), 8, bytes(64 << 10))
    tiny = local(body, b"tiny", b"tiny", 0, b"tiny")
    return body, bomb, tiny
def add_directory(body, records):
    cd = directory(records)
    at = len(body)
    body += cd + end(len(records), len(cd), at)
    return cd, at
for name, front in (("several-ends.zip", b""), ("several-ends-behind-stub.exe", b"S" * 64)):
    body, bomb, tiny = start(front)
    add_directory(body, [bomb] * 10)
    add_directory(body, [tiny])
    open(out + "/" + name, "wb").write(body)
body, bomb, tiny = start()
add_directory(body, [bomb] * 10)
add_directory(body, [dict(tiny, flags=0x800, name=b"\xff")])
open(out + "/utf8-name-dropped.zip", "wb").write(body)
body, bomb, tiny = start()
add_directory(body, [bomb] * 10)
cd = directory([tiny]); at = len(body); body += cd
body += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(cd), at)
body += struct.pack("<IIQI", 0x07064B50, 0, 0, 1) + end(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
open(out + "/locator-nowhere.zip", "wb").write(body)
# an honest archive behind bytes its offsets do not count; the bomb's directory where they point
body, bomb, tiny = start()
honest = bytearray()
records = [local(honest, b"g%d" % i, bytes(200), 0, bytes(200)) for i in range(10)]
body += bytes(len(honest) - len(body)) + directory([dict(bomb, name=b"bm")] * 10)
cd = directory(records)
body += honest + cd + end(10, len(cd), len(honest))
open(out + "/needs-base.zip", "wb").write(body)
PY
# The recovery of damaged zipfiles: the small zipfiles above cut short, their central directory
# zeroed or gone, a zipfile stored in a cut one, a member whose name climbs out.
rec="$corpus/fuzz_recovery"
mkdir -p "$rec"
python3 - "$zd" "$rec" <<'PY'
import struct, sys, zlib
src, out = sys.argv[1], sys.argv[2]
def directory(b):
    end = b.rfind(b"PK\x05\x06")
    size, at = struct.unpack("<II", b[end + 12:end + 20])
    return at, end
for name in ("pkzip.zip", "infozip-streamed.zip", "python-stream.zip", "python-dirs.zip", "python-zip64.zip"):
    b = open(src + "/" + name, "rb").read()
    at, end = directory(b)
    stem = name[:-4]
    open(out + "/" + stem + "-cut-in-data.zip", "wb").write(b[:at // 2])
    open(out + "/" + stem + "-no-directory.zip", "wb").write(b[:at])
    open(out + "/" + stem + "-zeroed.zip", "wb").write(b[:at] + bytes(end - at) + b[end:])
def stored(name, data, streamed=False):
    crc = zlib.crc32(data)
    sizes = (0, 0, 0) if streamed else (crc, len(data), len(data))
    head = struct.pack("<IHHHHHIIIHH", 0x04034B50, 10, 8 if streamed else 0, 0, 0, 0, *sizes, len(name), 0)
    tail = struct.pack("<IIII", 0x08074B50, crc, len(data), len(data)) if streamed else b""
    return head + name + data + tail
inner = open(src + "/pkzip.zip", "rb").read()
open(out + "/nested-cut.zip", "wb").write(stored(b"inner.zip", inner) + stored(b"after.txt", b"after")[:40])
open(out + "/nested-streamed.zip", "wb").write(stored(b"inner.zip", inner, True) + stored(b"b.txt", b"b", True))
open(out + "/climbing-name.zip", "wb").write(stored(b"../x.txt", b"x") + stored(b"ok/", b""))
# a name marked UTF-8 that is not (libzip refuses a directory for it), then a good member
bad = bytearray(stored(b"a\x01\xffb", b"x"))
bad[7] = 0x08
open(out + "/utf8-flag-control-name.zip", "wb").write(bytes(bad) + stored(b"ok.txt", b"ok"))
PY
echo "corpora written under $corpus"
