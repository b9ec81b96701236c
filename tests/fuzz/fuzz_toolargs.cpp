// SPDX-License-Identifier: GPL-3.0-or-later
// The archivers' command-line reader: the input is a list of words separated by NUL bytes, read
// with pkzip's switches; the first byte picks pkzip's, pkunzip's or zip2exe's list. Each word is also
// read as the exact name of a list line.
#include "FuzzCheck.h"
#include "ListFile.h"
#include "ToolArgs.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const std::vector<std::string> kKnown[] = {
        {"ex", "en", "ef", "es", "r", "p", "P", "m", "&", "z"}, {"d", "o"}, {}};
    const std::vector<std::string>& known = kKnown[data[0] % 3];
    std::vector<std::string> words(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    const tools::ParsedArgs args = tools::ParseArgs(words, known);

    // Every word lands somewhere: as an operand, as a code word, as switches or as the bad one.
    size_t operands = 0;
    for (const std::string& word : words) {
        if (word.empty() || word[0] != '-')
            ++operands;
    }
    FUZZ_CHECK(args.operands.size() == operands);
    for (const std::string& name : args.switches)
        FUZZ_CHECK(args.Has(name) && !name.empty());
    if (args.codeWord)
        FUZZ_CHECK(args.codeWordSwitch);

    for (const std::string& word : words) {
        const auto [dir, name] = tools::SplitPath(word);
        FUZZ_CHECK(name.find('/') == std::string::npos);
        const std::string withZip = tools::WithZipExtension(word);
        FUZZ_CHECK(withZip == word || withZip == word + ".zip");
        // a list line's exact name: never longer than its escaped form, never holding a NUL byte
        if (const auto exact = tools::UnescapeExactName(word))
            FUZZ_CHECK(exact->size() <= word.size() && exact->find('\0') == std::string::npos);
    }
    return 0;
}
