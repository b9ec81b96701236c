// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The free space of the volume that members are written to. Asking the volume costs a call, and on
// an archive of many small members that call is a good part of each member's cost: the answer is
// kept, less what the members since have declared, and asked again only when a member seems not to
// fit, so a member is refused on the volume's own answer, never on the estimate.
#include <cstdint>

namespace tools {

class FreeSpace {
public:
    // Whether `bytes` fit on the volume of `dirFd`; true when the volume can't tell.
    bool Holds(int dirFd, uint64_t bytes);

private:
    int dirFd_ = -1;
    bool known_ = false;
    uint64_t unit_ = 0;
    uint64_t remaining_ = 0; // bytes, as last told less what was declared since
};

} // namespace tools
