#include "platform/gui/FontConfigWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

FontConfigWarmUp::FontConfigWarmUp() : reader([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    finish();
}

void FontConfigWarmUp::listFonts() {
    if (reader.joinable())
        reader.join();
    if (!lister.joinable())
        // Every function of QFontDatabase may be called from any thread.
        lister = std::thread([] { QFontDatabase::families(); });
}

void FontConfigWarmUp::finish() {
    if (reader.joinable())
        reader.join();
    if (lister.joinable())
        lister.join();
}
