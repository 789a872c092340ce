// Moments of the local calendar, for the tests that place a fixed clock on local days.
#pragma once

#include <cstdint>
#include <ctime>

namespace test_support {

// Seconds of a local date and time, in the zone the test runs in.
inline int64_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace test_support
