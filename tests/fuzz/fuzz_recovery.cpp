// SPDX-License-Identifier: GPL-3.0-or-later
// The extractors' recovery of a zipfile whose central directory can't be read, on any bytes: the
// local-header scan yields members in file order that never share a byte and stay inside the file;
// the zipfile made of the whole ones holds exactly those; extracting it through the safe extractor
// writes nothing outside the output directory and never more members than it holds.
#include "FuzzCheck.h"

#include "CodeWord.h"
#include "Console.h"
#include "LocalScan.h"
#include "RecoveredZip.h"
#include "SafeExtractor.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

struct Paths {
    std::string dir, zip, out;
};

void RemoveDir(const std::string& dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

const Paths& WorkPaths() {
    static const Paths paths = [] {
        const std::string name = MakeFuzzDir("fuzz_recovery");
        return Paths{name, name + "/in.zip", name + "/out"};
    }();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Paths& paths = WorkPaths();
    WriteFuzzInput(paths.zip, data, size);
    const int fd = open(paths.zip.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    const tools::ScanResult scan = tools::ScanLocalHeaders(fd, size, 0);
    close(fd);
    uint64_t after = 0;
    size_t whole = 0;
    for (size_t i = 0; i < scan.members.size(); ++i) {
        const tools::FoundMember& member = scan.members[i];
        FUZZ_CHECK(member.header >= after && member.dataStart >= member.header + 30 + member.name.size());
        FUZZ_CHECK(member.dataStart <= size);
        if (!member.complete) {
            FUZZ_CHECK(i + 1 == scan.members.size()); // nothing is found past a member not whole
            continue;
        }
        FUZZ_CHECK(member.dataStart + member.compressedSize <= member.end && member.end <= size);
        after = member.end;
        ++whole;
    }

    tools::RecoveredZip recovered;
    if (!tools::OpenRecovered(paths.zip, 0, recovered)) {
        FUZZ_CHECK(scan.members.empty());
        return 0;
    }
    FUZZ_CHECK(recovered.found == scan.members.size());
    // the whole members, but for those libzip could not take (a bad UTF-8 name, AES data)
    const size_t offered = recovered.found - recovered.lostNames.size();
    FUZZ_CHECK(offered <= whole);
    FUZZ_CHECK(zip_get_num_entries(recovered.archive.get(), 0) == static_cast<zip_int64_t>(offered));

    tools::CodeWordSource codeWord;
    // No code word, and none asked for: encrypted members are skipped. (libzip 1.7.3 leaks when it
    // refuses to decrypt a member marked with strong encryption, whatever the archive's directory.)
    codeWord.Take(false, std::nullopt);
    tools::ExtractOptions options;
    options.overwriteAll = true; // never asks
    RemoveDir(paths.out);
    {
        tools::SafeExtractor extractor(recovered.archive.get(), codeWord, options);
        FUZZ_CHECK(extractor.OpenOutputDir(paths.out));
        bool matched = false;
        extractor.ExtractAll(nullptr, matched);
        FUZZ_CHECK(extractor.WantedCount() == offered);
        FUZZ_CHECK(extractor.ExtractedCount() <= offered);
    }
    // only the input and the output directory: nothing landed beside them
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(paths.dir)) {
        FUZZ_CHECK(entry.path() == paths.zip || entry.path() == paths.out);
        ++entries;
    }
    FUZZ_CHECK(entries == 2);
    RemoveDir(paths.out);
    return 0;
}
