// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSource.h"

#include "Console.h"
#include "SystemProblem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// Takes the reason from errno, so callers set it first. It is saved before anything else is called
// that might change it, and the -1 returned is what libzip expects of a failed command.
zip_int64_t Fail(FileSourceState& state, int zipCode) {
    state.failed = true;
    state.failErrno = errno;
    zip_error_set(&state.error, zipCode, errno);
    const std::string problem = state.failErrno == ParallelDeflater::kReplaced
                                    ? "replaced by another file since it was found"
                                    : tools::ErrorText(state.failErrno);
    tools::ReportError("can't read (" + problem + ")", state.Path());
    return -1;
}

bool Deflated(const FileSourceState& state) {
    return state.deflater != nullptr;
}

zip_int64_t Open(FileSourceState& state) {
    if (Deflated(state)) {
        state.bytesRead = 0;
        return 0;
    }
    // O_NONBLOCK keeps the open from waiting if the path has become a FIFO since it was found; the
    // check for a regular file then refuses it.
    state.fd.Reset(open(state.Path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!state.fd.Valid())
        return Fail(state, ZIP_ER_OPEN);
    struct stat now {};
    if (fstat(state.fd.Get(), &now) != 0 || !S_ISREG(now.st_mode)) {
        errno = EINVAL;
        return Fail(state, ZIP_ER_OPEN);
    }
    // The open descriptor is compared, not the path, so the file checked is the very one that will
    // be read.
    if (now.st_dev != state.file->info.st_dev || now.st_ino != state.file->info.st_ino) {
        errno = ParallelDeflater::kReplaced;
        return Fail(state, ZIP_ER_OPEN);
    }
    state.bytesRead = 0;
    return 0;
}

zip_int64_t Read(FileSourceState& state, void* data, zip_uint64_t length) {
    if (Deflated(state)) {
        int error = 0;
        const ssize_t count = state.deflater->Read(state.job, data, length, error);
        if (count < 0) {
            errno = error;
            return Fail(state, ZIP_ER_READ);
        }
        // These are compressed bytes. bytesRead, which counts the file's own bytes, is set from
        // the deflater on close.
        state.deflatedBytes += static_cast<zip_uint64_t>(count);
        return count;
    }
    ssize_t got;
    do {
        got = read(state.fd.Get(), data, length);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return Fail(state, ZIP_ER_READ);
    state.bytesRead += static_cast<zip_uint64_t>(got);
    return got;
}

// Gives the size found by the collector at first. For a deflated file, the size and CRC come from
// the deflater once the source has been closed, as they are known only after the data was read.
zip_int64_t Stat(const FileSourceState& state, void* data) {
    auto* st = static_cast<zip_stat_t*>(data);
    zip_stat_init(st);
    st->size = state.Size();
    st->mtime = state.file->info.st_mtim.tv_sec;
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    if (Deflated(state)) {
        // deflated by the deflater: libzip copies the data as it is, and takes the CRC and
        // the length from the last stat, after the data has been read
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |= ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if (state.completed) {
            st->size = state.deflater->Size(state.job);
            st->crc = state.deflater->Crc(state.job);
            st->valid |= ZIP_STAT_CRC;
        }
    }
    return sizeof(*st);
}

zip_int64_t Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& state = *static_cast<FileSourceState*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return Open(state);
    case ZIP_SOURCE_READ:
        return Read(state, data, length);
    case ZIP_SOURCE_STAT:
        return Stat(state, data);
    case ZIP_SOURCE_CLOSE:
        if (Deflated(state))
            state.bytesRead = state.deflater->Size(state.job);
        state.fd.Reset();
        // Set on close whether or not reading went well, so a user of this flag has to look at
        // `failed` too.
        state.completed = true;
        return 0;
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto* attributes = static_cast<zip_file_attributes_t*>(data);
        if (Deflated(state)) {
            // the deflate option bits that libzip's own compressor would have set
            attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            // The mask names bits 1 and 2 as the ones given here. Level 9 sets 0x02, level 1 sets
            // 0x06 and the default level 6 leaves both clear.
            attributes->general_purpose_bit_mask = 0x06;
            attributes->general_purpose_bit_flags = state.level >= 9 ? 0x02 : state.level <= 2 ? 0x06 : 0x00;
        }
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&state.error, data, length);
    case ZIP_SOURCE_FREE:
        // Open can fail after the descriptor was opened, so it is released here as well. The state
        // itself belongs to the caller and is not freed.
        state.fd.Reset();
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&state.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// The source keeps a pointer to `state`, not a copy; its error has to be initialised before the
// first command can set or report one.
zip_source_t* CreateFileSource(zip_t* archive, FileSourceState& state) {
    zip_error_init(&state.error);
    return zip_source_function(archive, Callback, &state);
}
