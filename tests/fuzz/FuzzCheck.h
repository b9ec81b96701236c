// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A property of the code under test that an input broke: report it and abort, so that libFuzzer
// keeps the input as a crash and the replay fails.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// A new private directory for a target's files, in $TMPDIR (else /tmp): "<dir>/<prefix>.XXXXXX".
// Aborts when none can be made, since the target cannot run without it.
inline std::string MakeFuzzDir(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        std::abort();
    return name.data();
}
