// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exit codes of pkzip.
namespace pkzip_exit {

inline constexpr int kOk = 0;
inline constexpr int kBadSpec = 1; // a file skipped or a filespec that names nothing
inline constexpr int kWriteError = 2;
inline constexpr int kZipError = 3;
inline constexpr int kNothingToAdd = 12;
inline constexpr int kNotFound = 13; // zipfile or list file
inline constexpr int kDiskFull = 14;
inline constexpr int kReadOnly = 15;
inline constexpr int kBadParameters = 16;
inline constexpr int kCantOpenFile = 18;
inline constexpr int kInterrupted = 255; // stopped by SIGTERM, SIGINT or SIGHUP

} // namespace pkzip_exit
