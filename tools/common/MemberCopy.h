// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copying of one member's data into its file, with the check of its CRC and size.
#include "ExtractOutcome.h"
#include "Handles.h"
#include "MemberLimits.h"

#include <string>
#include <zip.h>

namespace tools {

struct CopyResult {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::string problem; // what went wrong, for the member's message
};

// Reads `member` (opened by libzip, decrypting) to its end into `out`. A deflated member is inflated
// here from its raw data when libzip gives it; a large one is written by a second thread while this
// one inflates.
CopyResult CopyMember(zip_t* archive, ZipFilePtr member, const zip_stat_t& st, BoundedWriter& out);

} // namespace tools
