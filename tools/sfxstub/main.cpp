// The self-extractor: zip2exe puts this program in front of a zipfile. Run, it extracts every member
// of the zipfile it carries into the current directory (or "-d dir"), restoring directories, with
// pkunzip's safety rules, and asks for the code word when a member is encrypted.
#include "CodeWord.h"
#include "Console.h"
#include "SafeExtractor.h"

#include <iostream>
#include <string>
#include <zip.h>

namespace {

// Codes of its own; extraction answers pkunzip's (0, 1, 2, 50, 51).
enum Exit {
    kZipError = 3,
    kBadParameters = 10,
};

int Usage() {
    std::cerr << "Usage: program [-d directory] [-o]\n"
                 "  extracts the files it carries; -o overwrites without asking\n";
    return kBadParameters;
}

} // namespace

int main(int argc, char** argv) {
    tools::SetToolName("self-extractor");
    tools::CodeWordSource codeWord;
    codeWord.Take(true, std::nullopt);

    std::string outDir;
    tools::ExtractOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-d" && i + 1 < argc)
            outDir = argv[++i];
        else if (word == "-o")
            options.overwriteAll = true;
        else
            return Usage();
    }

    int openError = 0;
    zip_t* archive = zip_open("/proc/self/exe", ZIP_RDONLY, &openError);
    if (!archive) {
        tools::ReportError("the files this program carries can't be read; it is damaged");
        return kZipError;
    }
    tools::SafeExtractor extractor(archive, codeWord, options);
    if (!extractor.OpenOutputDir(outDir)) {
        tools::ReportError("can't create the output directory", outDir);
        zip_discard(archive);
        return kBadParameters;
    }
    bool matched = false;
    const int result = extractor.ExtractAll(nullptr, matched);
    zip_discard(archive);
    return result;
}
