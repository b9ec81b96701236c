// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FontConfigWarmUp.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QStringList>

#include <chrono>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace {

// The configuration thread runs while the application connects to the display:
// many short waits for the display server's replies. A thread of normal policy
// that shares a processor with the user-interface thread or the server keeps
// it until its time slice ends, and the woken one waits (about 5 ms in all on
// a start); an idle-policy thread gives the processor up at once, and starting
// off the creator's processor avoids most of the sharing in the first place.
// Leaving the idle policy again needs a privilege, which is why nothing waits
// for this thread without a bound: on a saturated machine it may get no time.
void YieldToTheStart(int creatorsProcessor) {
    cpu_set_t set;
    if (creatorsProcessor >= 0 && sched_getaffinity(0, sizeof set, &set) == 0) {
        CPU_CLR(creatorsProcessor, &set);
        if (CPU_COUNT(&set) > 0)
            sched_setaffinity(0, sizeof set, &set);
    }
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    std::promise<void> read;
    configRead = read.get_future().share();
    reader = std::thread([read = std::move(read), processor = sched_getcpu()]() mutable {
        YieldToTheStart(processor);
        FcInit();
        read.set_value();
    });
    // QFontDatabase may be used from any thread, and image readers are
    // reentrant; the plugin list they share is filled under its own lock.
    // A reader told its format reads only the list, loading no plugin.
    lister = std::thread([made = applicationMade.get_future(), read = configRead]() mutable {
        if (!made.get())
            return;
        // Normally long done. A configuration thread that got no time is
        // not waited for longer: listing the fonts then reads the
        // configuration itself, which fontconfig allows beside it.
        read.wait_for(std::chrono::milliseconds(20));
        QFontDatabase::families();
        QByteArray none;
        QBuffer buffer(&none);
        QImageReader(&buffer, "png").canRead();
    });
}

FontConfigWarmUp::~FontConfigWarmUp() {
    finish();
}

void FontConfigWarmUp::listFontsAndImageFormats() {
    if (!listing) {
        listing = true;
        applicationMade.set_value(true);
    }
}

void FontConfigWarmUp::finish() {
    if (!listing) {
        listing = true;
        applicationMade.set_value(false);
    }
    if (lister.joinable())
        lister.join();
    if (reader.joinable()) {
        // A thread that got no time yet finishes whenever it does; the process
        // may end before it.
        if (configRead.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            reader.join();
        else
            reader.detach();
    }
}
