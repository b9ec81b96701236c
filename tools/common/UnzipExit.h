// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exit codes of pkunzip; the self-extractor answers the same ones.
namespace tools::unzip_exit {

inline constexpr int kOk = 0;
// a member skipped (wrong code word, unsafe name, refused overwrite), or a file written whole whose
// mode or time could not be set
inline constexpr int kWarning = 1;
inline constexpr int kDataError = 2;
inline constexpr int kZipError = 3;
inline constexpr int kNoZipfile = 9;
inline constexpr int kBadParameters = 10;
inline constexpr int kNoMember = 11;
inline constexpr int kListNotFound = 13;
inline constexpr int kDiskFull = 50;
inline constexpr int kUnexpectedEnd = 51;
inline constexpr int kInterrupted = 255; // stopped by SIGTERM, SIGINT or SIGHUP

} // namespace tools::unzip_exit
