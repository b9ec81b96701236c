#pragma once
// What a failed system call on a directory means, in the user's words ("permission denied on the
// directory"), for messages that must say what failed.
#include <string>

namespace tools {

std::string DirectoryProblem(int error);

} // namespace tools
