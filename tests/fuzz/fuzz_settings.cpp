// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader on any file content: it must not crash, and seven values it accepts must
// come back unchanged once the writer has written them.
#include "FuzzCheck.h"

#include "modules/ArchiveTools.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "state/Globals.h"
#include "state/WorkFiles.h"

#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The first-run box is the reader's answer to a file it refuses.
class CountingMessages : public MessageService {
public:
    MsgAnswer show(const QString&, const QString&, MsgIcon, MsgButtons) override {
        ++shown;
        return MsgAnswer::Ok;
    }
    int shown = 0;
};

QStringList Values() {
    QStringList values{gPkzipDir};
    for (const QString& recent : gRecentZips)
        values << recent;
    return values << gQuickDir;
}

std::string workDir;

// The file has a fixed name in the working directory, so the target works in a directory of its own.
void EnterWorkDir() {
    if (!workDir.empty())
        return;
    workDir = MakeFuzzDir("fuzz_settings");
    if (chdir(workDir.c_str()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterWorkDir();
    static CountingMessages messages;
    static ServicesScope services; // ends at exit, before the messages it installs
    services.SetMessageService(&messages);
    {
        QFile file(kSettingsFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    messages.shown = 0;
    ReadSettings();
    if (messages.shown == 0) {
        const QStringList read = Values();
        SaveSettings();
        ReadSettings();
        FUZZ_CHECK(messages.shown == 0);
        FUZZ_CHECK(Values() == read);
    }
    return 0;
}
