#include "platform/gui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

FontConfigWarmUp::FontConfigWarmUp()
    : reader([] {
          // Only time no other thread wants: where no processor is free, the
          // start itself goes first and Qt reads the configuration as it would.
          const sched_param idle{};
          pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
          FcInit();
      }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    reader.join();
}
