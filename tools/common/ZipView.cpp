// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipView.h"

#include "base/ZipLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kEndSignature;
using ziplayout::kZip64EndSignature;
using ziplayout::kZip64LocatorSignature;
// Lets libzip read a zipfile whose front is on disk and whose end is in memory. OpenZipView moves
// the descriptor and the tail into a heap ViewSource and hands it to libzip with ViewCallback;
// from then on libzip drives it by commands that share the view's `pos` and `error`, until the
// free command deletes it. AppendEndRecords builds the closing bytes that such a tail needs, on
// top of PutLittleEndian.
constexpr uint64_t kMax32 = ziplayout::kNoSize;
constexpr uint64_t kMax16 = 0xFFFFu;
constexpr uint16_t kMadeOnUnix = 3 << 8;
constexpr uint16_t kZip64Version = 45;

// What libzip reads: the file's first `prefix` bytes, then `tail` from memory.
struct ViewSource {
    UniqueFd fd;
    uint64_t prefix = 0;
    std::vector<unsigned char> tail;
    uint64_t pos = 0;
    zip_error_t error{};

    uint64_t Size() const { return prefix + tail.size(); }

    zip_int64_t Read(unsigned char* into, uint64_t length) {
        // The inner min keeps the subtraction from wrapping should `pos` lie past the end; at the
        // end the length becomes 0, which libzip takes as end of file.
        length = std::min(length, Size() - std::min(pos, Size()));
        uint64_t done = 0;
        // pread may return fewer bytes than asked, hence the loop. With prefix 100, a tail of 50
        // bytes, pos 90 and length 30, it takes 10 bytes from the file and leaves 20 for the tail.
        while (done < length && pos < prefix) {
            const ssize_t got =
                pread(fd.Get(), into + done, std::min(length - done, prefix - pos), static_cast<off_t>(pos));
            // Zero bytes here means the file is shorter than `prefix`; errno isn't set in that
            // case, so EIO stands in.
            if (got <= 0) {
                zip_error_set(&error, ZIP_ER_READ, got < 0 ? errno : EIO);
                return -1;
            }
            done += static_cast<uint64_t>(got);
            pos += static_cast<uint64_t>(got);
        }
        // The loop has ended with `pos` at or beyond `prefix`, so `from` can't wrap, and the clamp
        // above keeps the copy inside the tail.
        if (done < length) {
            const uint64_t from = pos - prefix;
            std::memcpy(into + done, tail.data() + from, length - done);
            pos += length - done;
            done = length;
        }
        return static_cast<zip_int64_t>(done);
    }
};

zip_int64_t ViewCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* view = static_cast<ViewSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        view->pos = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return view->Read(static_cast<unsigned char*>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // The macro yields null and sets the error when libzip's buffer is too small for the
        // struct.
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &view->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = view->Size();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&view->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&view->error);
        delete view;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // libzip's helper works out the target from the start, current position or end, and
        // refuses one outside 0 to Size().
        const zip_int64_t to =
            zip_source_seek_compute_offset(view->pos, view->Size(), data, length, &view->error);
        if (to < 0)
            return -1;
        view->pos = static_cast<uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(view->pos);
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands must end with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&view->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// Low byte first: 0x1234 with count 2 appends 34 12. Bits above `count` bytes are dropped, so the
// caller must pick a width that fits.
void PutLittleEndian(std::vector<unsigned char>& out, uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void AppendEndRecords(std::vector<unsigned char>& out, uint64_t count, uint64_t cdSize, uint64_t cdOffset,
                      bool zip64, std::string_view comment) {
    const auto Put = PutLittleEndian;
    if (zip64) {
        // The zip64 end record directly follows the directory, and the locator below must point at
        // it: a directory of 200 bytes at 1000 puts it at 1200.
        const uint64_t recordAt = cdOffset + cdSize;
        Put(out, kZip64EndSignature, 4);
        // The record's size without its signature and this field: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8 =
        // 44.
        Put(out, 44, 8);
        Put(out, kMadeOnUnix | kZip64Version, 2);
        Put(out, kZip64Version, 2);
        Put(out, 0, 4);
        Put(out, 0, 4);
        // Written twice: the records on this disk, then those on all disks, equal in a zipfile of
        // one part.
        Put(out, count, 8);
        Put(out, count, 8);
        Put(out, cdSize, 8);
        Put(out, cdOffset, 8);
        Put(out, kZip64LocatorSignature, 4);
        Put(out, 0, 4);
        Put(out, recordAt, 8);
        Put(out, 1, 4);
    }
    Put(out, kEndSignature, 4);
    Put(out, 0, 4);
    // The overflow marks send a reader to the zip64 record. Without `zip64` the count must fit 16
    // bits and the size and offset 32.
    Put(out, zip64 ? kMax16 : count, 2);
    Put(out, zip64 ? kMax16 : count, 2);
    Put(out, zip64 ? kMax32 : cdSize, 4);
    Put(out, zip64 ? kMax32 : cdOffset, 4);
    Put(out, comment.size(), 2);
    out.insert(out.end(), comment.begin(), comment.end());
}

ZipPtr OpenZipView(UniqueFd fd, uint64_t prefix, std::vector<unsigned char> tail, int* openError) {
    auto* view = new ViewSource;
    view->fd = std::move(fd);
    view->prefix = prefix;
    view->tail = std::move(tail);
    zip_error_init(&view->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(ViewCallback, view, &error);
    // No source exists to send the free command, so the view is released here, and its descriptor
    // with it.
    if (!source) {
        zip_error_fini(&view->error);
        delete view;
        if (openError)
            *openError = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return nullptr;
    }
    // Success passes the source to the archive; on failure it still belongs to this function.
    ZipPtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        if (openError)
            *openError = zip_error_code_zip(&error);
        zip_source_free(source); // frees the view too
    }
    zip_error_fini(&error);
    return archive;
}

} // namespace tools
