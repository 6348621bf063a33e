#include "engine/date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace jet {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string formatDateTime(double days) {
    const double wholeDays = std::trunc(days);
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(days - wholeDays) * 86400.0));
    std::int64_t day1970 = static_cast<std::int64_t>(wholeDays) - kUnixEpochInJetDays;
    if (seconds >= 86400) {
        seconds -= 86400;
        day1970 += 1;
    }
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(day1970, year, month, day);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02u:%02u:%02u",
                  static_cast<long long>(year), month, day, static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return buffer;
}

}  // namespace jet
