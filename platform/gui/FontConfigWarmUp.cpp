#include "platform/gui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

FontConfigWarmUp::FontConfigWarmUp() : reader([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    reader.join();
}
