// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in tool for the runner's tests. It appends to $STUB_RECORD what the
// system holds as its arguments (/proc/self/cmdline, read by itself), its
// working directory and a hash of the code word it got through the environment
// (never the code word itself), then acts as $STUB_MODE says and exits with
// $STUB_EXIT.
//   echo      reads one line from standard input, prints "got: LINE" and records it
//   progress  prints a progress line rewritten with carriage returns, then echo
//   wait      reads standard input to its end (a test stops it)
//   create    creates the file $STUB_CREATE
//   report    a progress line that a "Skipping:" line overwrites, then $STUB_LINES error
//             lines (the last without its line end)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// FNV-1a: lets a test check which code word arrived without anyone storing it.
std::string Hash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void Record() {
    const std::string path = Env("STUB_RECORD");
    if (path.empty())
        return;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::ofstream out(path, std::ios::app);
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    out << "cwd=" << Escaped(cwd) << "\n";
    const char* code = std::getenv("MORDANE_CODE_WORD");
    out << "code=" << (code ? Hash(code) : std::string("none")) << "\n";
    std::string arg;
    for (char c : raw) {
        if (c == 0) {
            out << "arg=" << Escaped(arg) << "\n";
            arg.clear();
        } else {
            arg += c;
        }
    }
    out << "end\n";
}

// The line also goes to the record, so a test sees it after the tool's window is gone.
void EchoLine() {
    std::string line;
    std::getline(std::cin, line);
    std::cout << "got: " << line << std::endl;
    const std::string path = Env("STUB_RECORD");
    if (!path.empty())
        std::ofstream(path, std::ios::app) << "input=" << Escaped(line) << "\n";
}

} // namespace

int main() {
    Record();
    const std::string mode = Env("STUB_MODE");
    if (mode == "echo") {
        std::cout << "Answer (y/n)?" << std::flush;
        EchoLine();
    } else if (mode == "progress") {
        std::cout << "first line\n" << std::flush;
        std::cerr << "an error line\n" << std::flush;
        std::cout << "Working (10%)\rWorking (50%)\rWorking (100%), done.\n" << std::flush;
        EchoLine();
    } else if (mode == "wait") {
        std::string ignored((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    } else if (mode == "report") {
        std::cout << "Extracting: a\nInflating: b (50%)\r" << std::flush;
        std::cout << "Skipping: b (wrong code word)\n" << std::flush;
        const int lines = std::atoi(Env("STUB_LINES").c_str());
        for (int i = 1; i <= lines; ++i)
            std::cerr << "stub: error " << i << (i < lines ? "\n" : "") << std::flush;
    } else if (mode == "create") {
        std::ofstream(Env("STUB_CREATE")) << "made\n";
    }
    return std::atoi(Env("STUB_EXIT").c_str());
}
