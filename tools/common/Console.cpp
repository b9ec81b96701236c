// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <cctype>
#include <iostream>

namespace tools {

// Writes progress, messages and errors, and reads answers a line at a time. Progress keeps the
// length of the line on screen in gProgressLength; Say and ReportError clear that line through it
// before they write, so no progress text is left beside theirs. AskLetter repeats its question
// through ReadAnswer until a letter is accepted or input ends.
static std::string gToolName = "tool";

void SetToolName(const std::string& name) {
    gToolName = name;
}

static size_t gProgressLength = 0;

void Progress(const std::string& line) {
    if (line.empty() && gProgressLength == 0)
        return;
    std::string padded = line;
    // A shorter line must cover the old one: after 20 characters, a line of 12 gets 8 spaces.
    if (padded.size() < gProgressLength)
        padded.append(gProgressLength - padded.size(), ' ');
    std::cout << '\r' << padded;
    if (line.empty())
        std::cout << '\r';
    std::cout << std::flush;
    gProgressLength = line.size();
}

void ReportError(const std::string& what, const std::string& file) {
    Progress("");
    std::cerr << gToolName << ": " << what;
    if (!file.empty())
        std::cerr << ": " << file;
    std::cerr << std::endl;
}

void Say(const std::string& line) {
    Progress("");
    std::cout << line << "\n" << std::flush;
}

std::optional<std::string> ReadAnswer() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

char AskLetter(const std::string& question, const std::string& letters) {
    for (;;) {
        std::cout << question << " " << std::flush;
        std::optional<std::string> answer = ReadAnswer();
        if (!answer)
            return 0;
        size_t first = answer->find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which bytes above 127 can be where char is signed.
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>((*answer)[first])));
        if (letters.find(letter) != std::string::npos)
            return letter;
    }
}

} // namespace tools
