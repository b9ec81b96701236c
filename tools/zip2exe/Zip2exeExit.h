#pragma once
// Exit codes of zip2exe.
namespace zip2exe_exit {

inline constexpr int kOk = 0;
inline constexpr int kCantOpen = 7; // can't open the zipfile
inline constexpr int kDiskFull = 9;
inline constexpr int kDeclined = 13; // the user declined to overwrite

} // namespace zip2exe_exit
