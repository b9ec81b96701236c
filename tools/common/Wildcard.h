// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DOS file-name patterns: "*" and "?", without regard to letter case; "*.*" matches every name, and a
// pattern ending in ".*" also matches the name without any extension.
#include <string_view>

namespace tools {

bool HasWildcards(std::string_view pattern);
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

} // namespace tools
