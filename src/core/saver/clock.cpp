/*
 * Turns the system time into local calendar fields.
 */
#include "core/saver/clock.h"

#include <ctime>

namespace dedid::saver {

// tm counts years from 1900 and months from 0, so 125 and 0 give January 2025.
LocalDateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace dedid::saver
