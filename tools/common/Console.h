// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tools say: a line a file on standard output, errors as "tool: what went wrong: the file"
// on standard error, questions answered by a line of standard input.
#include <optional>
#include <string>

namespace tools {

void SetToolName(const std::string& name);
void ReportError(const std::string& what, const std::string& file = "");
void Say(const std::string& line);
// Rewrites the progress line in place (carriage return); "" clears it.
void Progress(const std::string& line);

// One line of standard input without its line end; nullopt at end of input.
std::optional<std::string> ReadAnswer();

// Asks `question` until the first letter of the answer is one of `letters` (lower case);
// answers that letter, or 0 at end of input.
char AskLetter(const std::string& question, const std::string& letters);

} // namespace tools
