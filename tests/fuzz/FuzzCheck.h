// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A property of the code under test that an input broke: report it and abort, so that libFuzzer
// keeps the input as a crash and the replay fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// A new private directory for a target's files, in $TMPDIR (else /tmp): "<dir>/<prefix>.XXXXXX",
// removed with all it holds when the process exits. Aborts when none can be made, since the target
// cannot run without it.
inline std::string MakeFuzzDir(const char* prefix) {
    static std::vector<std::string> made;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        std::abort();
    if (made.empty())
        std::atexit([] {
            for (const std::string& dir : made) {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        });
    made.emplace_back(name.data());
    return made.back();
}

// Writes the fuzzer's input as the whole content of the file at `path`.
inline void WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
