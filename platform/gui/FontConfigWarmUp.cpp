#include "platform/gui/FontConfigWarmUp.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QStringList>

#include <fontconfig/fontconfig.h>

FontConfigWarmUp::FontConfigWarmUp() : reader([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    finish();
}

void FontConfigWarmUp::listFontsAndImageFormats() {
    if (reader.joinable())
        reader.join();
    if (!lister.joinable())
        // QFontDatabase may be used from any thread, and image readers are
        // reentrant; the plugin list they share is filled under its own lock.
        // A reader told its format reads only the list, loading no plugin.
        lister = std::thread([] {
            QFontDatabase::families();
            QByteArray none;
            QBuffer buffer(&none);
            QImageReader(&buffer, "png").canRead();
        });
}

void FontConfigWarmUp::finish() {
    if (reader.joinable())
        reader.join();
    if (lister.joinable())
        lister.join();
}
