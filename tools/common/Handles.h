// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owners of the tools' handles, so that no early return can leak a zipfile, a member or a descriptor,
// or close one twice.
#include "base/UniqueFd.h"

#include <dirent.h>
#include <memory>
#include <zip.h>

namespace tools {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// A zipfile opened with libzip. After a successful zip_close() the handle is gone: release() it.
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

struct DirClose {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirClose>;

// The project's one owned descriptor (base/UniqueFd.h), under the tools' own name.
using UniqueFd = ::UniqueFd;

} // namespace tools
