// SPDX-License-Identifier: GPL-3.0-or-later
// The zip directory reader on any bytes: no read outside them, no crash or hang, a listing whose
// three lists stay in step, and the same listing from a file as from memory.
#include "FuzzCheck.h"

#include "modules/ZipDirectory.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const QString& FilePath() {
    static const QString path = [] {
        return QString::fromStdString(MakeFuzzDir("fuzz_zipdirectory")) + QStringLiteral("/in.zip");
    }();
    return path;
}

bool Same(const ZipListing& a, const ZipListing& b) {
    return a.lines() == b.lines() && a.names() == b.names() && a.storedNames() == b.storedNames() &&
           a.commentFound == b.commentFound && a.comment == b.comment && a.commentBytes == b.commentBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ZipListing listing =
        WalkZipBytes(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    FUZZ_CHECK(listing.names().size() == listing.lines().size());
    FUZZ_CHECK(listing.storedNames().size() == listing.lines().size());
    // Each line stands for a local header of at least 30 bytes.
    FUZZ_CHECK(static_cast<size_t>(listing.lines().size()) * 30 <= size);
    FUZZ_CHECK(listing.commentBytes.size() <= 65535);
    if (!listing.commentFound)
        FUZZ_CHECK(listing.comment.isEmpty() && listing.commentBytes.isEmpty());

    {
        QFile file(FilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    FUZZ_CHECK(Same(WalkZipDirectory(FilePath()), listing));
    return 0;
}
