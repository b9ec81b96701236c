// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exit codes of zip2exe.
namespace zip2exe_exit {

inline constexpr int kOk = 0;
inline constexpr int kCantOpen = 7; // can't open the zipfile
inline constexpr int kDiskFull = 9;
inline constexpr int kCantWrite = 9;     // the program file can't be written, for any reason
inline constexpr int kDeclined = 13;     // the user declined to overwrite
inline constexpr int kInterrupted = 255; // stopped by SIGTERM, SIGINT or SIGHUP

} // namespace zip2exe_exit
