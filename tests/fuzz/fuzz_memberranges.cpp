// SPDX-License-Identifier: GPL-3.0-or-later
// The extractors' pre-check against libzip's own reading of the same bytes: when the check passes an
// archive, the members libzip would extract must lie apart. Where libzip reads each member is taken
// from libzip itself, by watching the reads it makes through a source of ours as it opens the member.
// The directory read in slices of two entries must judge as the whole reading does and give libzip's
// entries in order.
#include "FuzzCheck.h"

#include "Handles.h"
#include "MemberRanges.h"
#include "SlicedZip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

// The input as a seekable libzip source that notes where each read started.
struct WatchedBytes {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    std::vector<std::pair<uint64_t, uint64_t>> reads; // where, how many bytes
    zip_error_t error{};
};

zip_int64_t Serve(void* state, void* out, zip_uint64_t length, zip_source_cmd_t command) {
    auto& bytes = *static_cast<WatchedBytes*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        bytes.position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const uint64_t count = std::min<uint64_t>(length, bytes.size - std::min(bytes.position, bytes.size));
        if (count > 0)
            std::memcpy(out, bytes.data + bytes.position, count);
        bytes.reads.emplace_back(bytes.position, count);
        bytes.position += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* info = static_cast<zip_stat_t*>(out);
        zip_stat_init(info);
        info->size = bytes.size;
        info->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&bytes.error, out, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to =
            zip_source_seek_compute_offset(bytes.position, bytes.size, out, length, &bytes.error);
        if (to < 0)
            return -1;
        bytes.position = static_cast<uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(bytes.position);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_SEEK,
                                              ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&bytes.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

uint64_t Little(const uint8_t* at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

struct Span {
    uint64_t start, end;
};

// Where libzip reads entry `index` from, as it opens the member (with a code word, in case it is
// encrypted): it reads the local header's name and extra lengths, 4 bytes at 26 (or the whole
// header), skips name and extra field, and reads as many bytes as it declares.
bool LibzipSpan(zip_t* archive, WatchedBytes& bytes, zip_uint64_t index, Span& span) {
    zip_stat_t info;
    if (zip_stat_index(archive, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_COMP_SIZE))
        return false;
    bytes.reads.clear();
    zip_file_t* member = zip_fopen_index_encrypted(archive, index, ZIP_FL_COMPRESSED, "fuzz");
    if (member)
        zip_fclose(member);
    for (const auto& [where, count] : bytes.reads) {
        uint64_t header = 0;
        if (count == 4 && where >= 26)
            header = where - 26;
        else if (count >= 30 && Little(bytes.data + where, 4) == 0x04034b50)
            header = where;
        else
            continue;
        const uint64_t dataStart =
            header + 30 + Little(bytes.data + header + 26, 2) + Little(bytes.data + header + 28, 2);
        span = {header, dataStart + info.comp_size};
        return true;
    }
    return false;
}

// What extraction takes of an entry.
bool SameStat(zip_t* one, zip_uint64_t i, zip_t* other, zip_uint64_t k) {
    zip_stat_t a, b;
    if (zip_stat_index(one, i, ZIP_FL_ENC_RAW, &a) != 0 || zip_stat_index(other, k, ZIP_FL_ENC_RAW, &b) != 0)
        return false;
    return std::strcmp(a.name, b.name) == 0 && a.size == b.size && a.comp_size == b.comp_size &&
           a.crc == b.crc && a.comp_method == b.comp_method && a.encryption_method == b.encryption_method;
}

void CheckSlices(int fd, zip_t* whole, bool wholeGood) {
    tools::SlicedZip sliced(2);
    if (!sliced.Open("/proc/self/fd/" + std::to_string(fd)))
        return;
    FUZZ_CHECK(whole);
    FUZZ_CHECK(sliced.Ranges().good == wholeGood);
    zip_uint64_t next = 0;
    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(whole, 0));
    for (size_t i = 0; i < sliced.SliceCount(); ++i) {
        const tools::ZipPtr slice = sliced.TakeSlice(i);
        FUZZ_CHECK(slice);
        const auto entries = static_cast<zip_uint64_t>(zip_get_num_entries(slice.get(), 0));
        for (zip_uint64_t k = 0; k < entries; ++k, ++next)
            FUZZ_CHECK(next < count && SameStat(slice.get(), k, whole, next));
    }
    FUZZ_CHECK(next == count);
}

int InputFile() {
    static const int fd = [] {
        const int made = memfd_create("fuzz_memberranges", MFD_CLOEXEC);
        if (made < 0)
            std::abort();
        return made;
    }();
    return fd;
}

} // namespace

// libzip 1.7.3 loses a few hundred bytes when opening some damaged encrypted members fails; that
// is libzip's, not the check's, and must not stop the fuzzing.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libzip.so";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = InputFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();

    WatchedBytes bytes;
    bytes.data = data;
    bytes.size = size;
    zip_error_init(&bytes.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(Serve, &bytes, &error);
    tools::ZipPtr archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    const bool wholeGood = archive && tools::CheckExtractedRanges(fd, archive.get()).good;
    CheckSlices(fd, archive.get(), wholeGood);
    if (!archive) {
        zip_source_free(source);
    } else if (wholeGood) {
        std::vector<Span> spans;
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            Span span{};
            if (LibzipSpan(archive.get(), bytes, static_cast<zip_uint64_t>(i), span))
                spans.push_back(span);
        }
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        for (size_t i = 1; i < spans.size(); ++i)
            FUZZ_CHECK(spans[i].start >= spans[i - 1].end);
    }
    archive.reset();
    zip_error_fini(&error);
    zip_error_fini(&bytes.error);
    return 0;
}
