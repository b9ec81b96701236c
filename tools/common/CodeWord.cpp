// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodeWord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <termios.h>
#include <unistd.h>

// Gets a run's code word from the switch value, the environment or a prompt, in that order. Take
// empties the environment variable even when its value goes unused. Get prompts at most once and
// keeps the answer in value_, so after a failed prompt later calls return nullopt without asking
// again.
extern char** environ;

namespace tools {

std::optional<std::string> TakeCodeWordFromEnvironment() {
    const size_t keyLength = std::strlen(kCodeWordVariable);
    std::optional<std::string> value;
    // The scan doesn't stop at the first match: a variable listed twice gives its first value, and
    // both copies are wiped.
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, kCodeWordVariable, keyLength) == 0 && (*entry)[keyLength] == '=') {
            char* text = *entry + keyLength + 1;
            if (!value)
                value = std::string(text);
            // unsetenv only drops the pointer; the bytes would stay readable in the original block.
            volatile char* wipe = text;
            // The length is taken once before the loop, since the first zero written would make a
            // new strlen return 0.
            for (size_t i = 0, n = std::strlen(text); i < n; ++i)
                wipe[i] = '\0';
        }
    }
    unsetenv(kCodeWordVariable); // NOLINT(concurrency-mt-unsafe): read at the start, before any thread
    if (value && value->empty())
        value.reset(); // an empty variable gives no code word, so the tool asks
    return value;
}

std::optional<std::string> AskCodeWord() {
    std::cout << "Enter code word: " << std::flush;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards what was typed but not yet read while echo was still on.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    // With echo off the user's Enter doesn't move the cursor, so the line is ended here.
    std::cout << "\n" << std::flush;
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void CodeWordSource::Take(bool switchGiven, const std::optional<std::string>& switchValue) {
    std::optional<std::string> fromEnvironment = TakeCodeWordFromEnvironment();
    wanted_ = switchGiven;
    if (switchValue)
        value_ = switchValue;
    else if (switchGiven && fromEnvironment)
        value_ = fromEnvironment;
}

const std::optional<std::string>& CodeWordSource::Get() {
    if (wanted_ && !value_ && !asked_) {
        asked_ = true;
        value_ = AskCodeWord();
    }
    return value_;
}

} // namespace tools
