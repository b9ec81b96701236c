// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberCopy.h"

#include "ParallelWriter.h"
#include "Processors.h"
#include "RawInflater.h"
#include "WriteBehind.h"

#include <libdeflate.h>
#include <memory>
#include <vector>

namespace tools {

namespace {

// To be called only for a result other than Written, as whatever is not named here becomes a write
// error. A wrong key turns the data into noise of any length, so an encrypted member that outgrows
// its size is put down to the code word.
void FailedWrite(BoundedWriter::Result written, bool encrypted, CopyResult& result) {
    if (written == BoundedWriter::Result::PastDeclared) {
        result.outcome = encrypted ? ExtractOutcome::Skipped : ExtractOutcome::DataError;
        result.problem = encrypted ? "wrong code word" : "more data than its declared size, a zip bomb";
    } else {
        result.outcome =
            written == BoundedWriter::Result::DiskFull ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
        result.problem = result.outcome == ExtractOutcome::DiskFull ? "disk full" : "write error";
    }
}

// The failure of a read: from our own inflater, or from libzip's reading of `member`.
void FailedRead(const RawInflater* inflater, zip_file_t* member, bool encrypted, CopyResult& result) {
    // The inflater is asked first because `member` is already closed and null when there is one.
    if (inflater) {
        const bool ended = inflater->Failure() == RawInflater::Problem::EndOfZipfile;
        result.outcome = ended ? ExtractOutcome::ReadError : ExtractOutcome::DataError;
        result.problem = ended ? "unexpected end of zipfile" : "damaged data";
        return;
    }
    const int zipError = zip_error_code_zip(zip_file_get_error(member));
    // A wrong key that passed the header check shows up only here, as data that won't inflate or
    // has the wrong CRC.
    if (encrypted && (zipError == ZIP_ER_CRC || zipError == ZIP_ER_ZLIB)) {
        result.outcome = ExtractOutcome::Skipped;
        result.problem = "wrong code word";
    } else if (zipError == ZIP_ER_READ || zipError == ZIP_ER_EOF) {
        result.outcome = ExtractOutcome::ReadError;
        result.problem = "unexpected end of zipfile";
    } else {
        result.outcome = ExtractOutcome::DataError;
        result.problem = zipError == ZIP_ER_CRC ? "CRC error" : "damaged data";
    }
}

} // namespace

// Data takes one of two ways: read into `buffer`, summed and written here, or read into buffers of
// `behind`, which does the summing and writing. Both ways meet after the loop, where the CRC and
// the total are compared with `st`.
CopyResult CopyMember(zip_t* archive, ZipFilePtr member, const zip_stat_t& st, BoundedWriter& out) {
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    std::vector<char> buffer(1 << 18);
    uint32_t crc = 0;
    CopyResult result;
    // a large member is written by a second thread while this one inflates
    std::unique_ptr<WriteBehind> behind;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > ParallelWriter::kLargestHeld && UsableProcessors() > 1)
        behind = std::make_unique<WriteBehind>(out);
    std::unique_ptr<RawInflater> inflater;
    // Raw data of an encrypted member would still be encrypted, so that one stays with libzip. The
    // index is needed to open the member a second time.
    if (behind && !encrypted && (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
        (st.valid & ZIP_STAT_INDEX)) {
        ZipFilePtr stored(zip_fopen_index(archive, st.index, ZIP_FL_COMPRESSED));
        if (stored) {
            // From here on `member` is null and all reading goes through `inflater`.
            member.reset();
            inflater = std::make_unique<RawInflater>(std::move(stored));
        } else {
            zip_error_clear(archive); // read through libzip as before
        }
    }
    for (;;) {
        char* const data = behind ? behind->Empty() : buffer.data();
        const size_t room = behind ? WriteBehind::kBuffer : buffer.size();
        zip_int64_t got = inflater ? inflater->Read(data, room) : zip_fread(member.get(), data, room);
        // Every buffer taken with Empty is handed back with Fill, here with 0 bytes, at the end of
        // the data as well as after a failed read.
        if (behind && got <= 0)
            behind->Fill(data, 0);
        if (behind && got > 0) {
            if (!behind->Fill(data, static_cast<size_t>(got)))
                break; // the write's failure is taken below
            continue;
        }
        if (got < 0) {
            FailedRead(inflater.get(), member.get(), encrypted, result);
            break;
        }
        if (got == 0)
            break;
        crc = static_cast<uint32_t>(libdeflate_crc32(crc, buffer.data(), static_cast<size_t>(got)));
        const BoundedWriter::Result written = out.Write(buffer.data(), static_cast<size_t>(got));
        if (written != BoundedWriter::Result::Written) {
            FailedWrite(written, encrypted, result);
            break;
        }
    }
    if (behind) {
        // Finish comes before Crc and before `out.Total()` below, because until then the second
        // thread may still be working on both.
        const BoundedWriter::Result written = behind->Finish();
        crc = behind->Crc();
        // a write that failed came first: the reading stopped for it
        if (written != BoundedWriter::Result::Written)
            FailedWrite(written, encrypted, result);
    }
    member.reset();
    // An earlier failure keeps its own message. Data that ends early is caught by the size: with
    // 1000 declared and 900 written it is reported as a CRC error, or as a wrong code word when
    // encrypted. A value that `st` does not mark valid is not compared.
    if (result.outcome == ExtractOutcome::Extracted &&
        (((st.valid & ZIP_STAT_CRC) && crc != st.crc) ||
         ((st.valid & ZIP_STAT_SIZE) && out.Total() != st.size))) {
        result.outcome = encrypted ? ExtractOutcome::Skipped : ExtractOutcome::DataError;
        result.problem = encrypted ? "wrong code word" : "CRC error";
    }
    return result;
}

} // namespace tools
