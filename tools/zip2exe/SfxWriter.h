// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a self-extracting program: the extractor stub followed by a zipfile whose central directory
// and end records are moved by the stub's length, so that it stays a valid zipfile.
#include <cstdint>
#include <string>

enum class SfxResult { Ok, NotAZipfile, CantRead, DiskFull, WriteFailed, TooLarge };

SfxResult WriteSelfExtractor(const std::string& stubPath, const std::string& zipPath,
                             const std::string& outPath);
