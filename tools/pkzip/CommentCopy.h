// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zipfile whose only change is its comment is copied up to its end record, the end record is written
// anew after that with the new comment, and the copy renamed into place. Every member, every header and
// the directory stay byte for byte as they were, and the run costs what copying the file costs, where a
// rewrite through libzip reads and writes every member anew. As with that rewrite, the zipfile is
// replaced only once the whole copy is written: a failure of any kind leaves it as it was.
#include "Handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

struct CommentCopyPlan {
    tools::UniqueFd zipfile;         // the zipfile found, open for reading
    uint64_t endPos = 0;             // where its end record is: everything before it is copied
    std::vector<unsigned char> head; // the end record up to its comment's length
    mode_t mode = 0;
};

// The plan for the zipfile at `zipPath`, found as `found` and read by libzip with `entries` members
// and the comment `oldComment`; none when its last end record is not the last thing in the file or
// says otherwise than libzip read, which then rewrites the zipfile itself.
std::optional<CommentCopyPlan> PlanCommentCopy(const std::string& zipPath, const struct stat& found,
                                               uint64_t entries, std::string_view oldComment);

// Writes the copy with `comment` beside the zipfile and renames it into place; false with errno set
// when anything failed, the zipfile then untouched and the copy removed.
bool WriteCommentCopy(const CommentCopyPlan& plan, const std::string& zipPath, const std::string& comment);
