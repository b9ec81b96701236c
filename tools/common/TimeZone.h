// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tools {

// libzip turns every member's DOS time into a time_t with mktime, and with TZ unset the C library
// looks at /etc/localtime again on each call: one stat a member. Naming that same file in TZ has it
// read once. A TZ the user set is kept.
void ReadTimeZoneOnce();

} // namespace tools
