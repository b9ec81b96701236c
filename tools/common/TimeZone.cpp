#include "TimeZone.h"

#include <cstdlib>
#include <ctime>

namespace tools {

void ReadTimeZoneOnce() {
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

} // namespace tools
