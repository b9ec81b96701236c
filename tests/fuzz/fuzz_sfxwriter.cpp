// SPDX-License-Identifier: GPL-3.0-or-later
// The self-extractor writer on any zipfile content: finding the end records and moving the
// offsets of the central directory must stay inside the file, and a program it writes is exactly
// the stub followed by the zipfile's bytes.
#include "FuzzCheck.h"
#include "SfxWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Paths {
    std::string dir, stub, zip, out;
};

const std::string kStub(4099, 'S'); // an odd length, so no offset stays aligned by chance

const Paths& WorkPaths() {
    static const Paths paths = [] {
        const std::string name = MakeFuzzDir("fuzz_sfxwriter");
        Paths p{name, name + "/stub", name + "/in.zip", name + "/out.exe"};
        std::ofstream(p.stub, std::ios::binary) << kStub;
        return p;
    }();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Paths& paths = WorkPaths();
    WriteFuzzInput(paths.zip, data, size);
    std::filesystem::remove(paths.out);
    const SfxResult result = WriteSelfExtractor(paths.stub, paths.zip, paths.out);
    if (result == SfxResult::Ok)
        FUZZ_CHECK(std::filesystem::file_size(paths.out) == kStub.size() + size);
    else
        FUZZ_CHECK(!std::filesystem::exists(paths.out));
    return 0;
}
