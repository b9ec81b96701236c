// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code word reaches a tool as "-s<code>", through MORDANE_CODE_WORD, or typed on standard input.
// It is never printed or written anywhere.
#include <optional>
#include <string>

namespace tools {

inline constexpr const char* kCodeWordVariable = "MORDANE_CODE_WORD";

// Reads MORDANE_CODE_WORD and removes it from the process, wiping its bytes in the environment block
// so that /proc/<pid>/environ no longer shows it.
std::optional<std::string> TakeCodeWordFromEnvironment();

// Asks for the code word on standard input (without echo on a terminal); nullopt at end of input.
std::optional<std::string> AskCodeWord();

// The code word of a run: the switch value, else the environment, else (when `mayAsk`) asked for
// on the first call of Get(). Take() must run at start-up, before anything else reads the environment.
class CodeWordSource {
public:
    void Take(bool switchGiven, const std::optional<std::string>& switchValue);
    bool Wanted() const { return wanted_; }
    // nullopt when no code word was given or typed.
    const std::optional<std::string>& Get();

private:
    bool wanted_ = false;
    bool asked_ = false;
    std::optional<std::string> value_;
};

} // namespace tools
