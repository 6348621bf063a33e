#include "engine/date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/column_type.h"
#include "system/text/decimal_integer.h"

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

// 0001-01-01 in days since 1970-01-01.
constexpr std::int64_t kFirstDayFrom1970 = -719162;
// 9999-12-31 in days since 0001-01-01.
constexpr std::int64_t kLastExtendedDay = 3652058;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kTicksPerSecond = 10000000;

// The layout of a Date/Time Extended value: fields of digits and the separators around them.
constexpr std::size_t kDayDigits = 19;
constexpr std::size_t kSecondDigits = 12;
constexpr std::size_t kTickDigits = 7;
constexpr char kTrailer[] = ":7";  // then a NUL
static_assert(kDayDigits + 1 + kSecondDigits + kTickDigits + 3 == kDateTimeExtendedSize);
static_assert(fixedSizeOf(ColumnType::DateTimeExtended) == kDateTimeExtendedSize);

// The decimal number in `digits`, or nothing when a byte is not a digit.
std::optional<std::int64_t> digitsValue(std::span<const std::uint8_t> digits) {
    const std::string_view text(reinterpret_cast<const char*>(digits.data()), digits.size());
    return text::parseDecimal(text, text::Padding::None, text::Sign::NotAllowed, 0, INT64_MAX);
}

}  // namespace

std::optional<std::string> dateTimeExtendedText(std::span<const std::uint8_t> stored) {
    if (stored.size() != kDateTimeExtendedSize) return std::nullopt;
    const std::size_t secondsAt = kDayDigits + 1;
    const std::size_t ticksAt = secondsAt + kSecondDigits;
    const std::size_t trailerAt = ticksAt + kTickDigits;
    if (stored[kDayDigits] != ':' || stored[trailerAt] != kTrailer[0] ||
        stored[trailerAt + 1] != kTrailer[1] || stored[trailerAt + 2] != 0) {
        return std::nullopt;
    }
    const auto days = digitsValue(stored.first(kDayDigits));
    const auto seconds = digitsValue(stored.subspan(secondsAt, kSecondDigits));
    const auto ticks = digitsValue(stored.subspan(ticksAt, kTickDigits));
    if (!days || !seconds || !ticks || *days > kLastExtendedDay || *seconds >= kSecondsPerDay) {
        return std::nullopt;
    }
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(*days + kFirstDayFrom1970, year, month, day);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02u:%02u:%02u.%07lld",
                  static_cast<long long>(year), month, day, static_cast<unsigned>(*seconds / 3600),
                  static_cast<unsigned>(*seconds / 60 % 60), static_cast<unsigned>(*seconds % 60),
                  static_cast<long long>(*ticks));
    return std::string(buffer);
}

std::vector<std::uint8_t> dateTimeExtendedBytes(std::int64_t days, std::int64_t ticks) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%019lld:%012lld%07lld%s", static_cast<long long>(days),
                  static_cast<long long>(ticks / kTicksPerSecond),
                  static_cast<long long>(ticks % kTicksPerSecond), kTrailer);
    std::vector<std::uint8_t> bytes(buffer, buffer + kDateTimeExtendedSize - 1);
    bytes.push_back(0);
    return bytes;
}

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
