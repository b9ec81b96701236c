// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directories made for one member. Unless the member lands, they go again when still empty, so that
// a member whose data can't be verified (a wrong code word that passed the header check, a CRC error,
// a full disk) leaves nothing behind, not even its directories.
#include <string>
#include <vector>

namespace tools {

class MadeDirs {
public:
    explicit MadeDirs(int rootFd) : rootFd_(rootFd) {}
    ~MadeDirs();
    MadeDirs(const MadeDirs&) = delete;
    MadeDirs& operator=(const MadeDirs&) = delete;

    // `relative` (below the root) was just made; parents come before their children.
    void Add(const std::string& relative) { paths_.push_back(relative); }
    // Whether `relative` is the last directory made.
    bool LastIs(const std::string& relative) const { return !paths_.empty() && paths_.back() == relative; }
    const std::vector<std::string>& Paths() const { return paths_; }
    // The member landed: its directories stay.
    void Keep() { paths_.clear(); }

private:
    int rootFd_;
    std::vector<std::string> paths_;
};

} // namespace tools
