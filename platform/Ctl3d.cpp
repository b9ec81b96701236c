#include "platform/Ctl3d.h"

#include <QCoreApplication>

namespace {
Ctl3dLibrary* library = nullptr;
}

void SetCtl3dLibrary(Ctl3dLibrary* l) {
    library = l;
}
Ctl3dLibrary* CurrentCtl3dLibrary() {
    return library;
}

quintptr GetModuleHandle() {
    return static_cast<quintptr>(QCoreApplication::applicationPid());
}
