#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jet {

// 1970-01-01, the start of Unix time, in the days of a DateTime value.
inline constexpr int kUnixEpochInJetDays = 25569;

// A DateTime value (days since 1899-12-30; for negative values the fraction still runs forward
// from the start of the day) as "YYYY-MM-DD HH:MM:SS", rounded to the second. `days` must be
// finite and at most kDateTimeTextLimit in magnitude; callers decide what lies outside.
inline constexpr double kDateTimeTextLimit = 1e8;  // far beyond year 9999
std::string formatDateTime(double days);

// A Date/Time Extended value as stored: 42 ASCII bytes, the days since 0001-01-01 (19 digits),
// ":", the seconds of the day (12 digits) and the 100-nanosecond ticks (7 digits), then ":7" and a
// NUL.
inline constexpr std::size_t kDateTimeExtendedSize = 42;
// That value as "YYYY-MM-DD HH:MM:SS.fffffff" (all seven digits of the fraction), or nothing for
// bytes that are not such a value or lie beyond 9999-12-31.
std::optional<std::string> dateTimeExtendedText(std::span<const std::uint8_t> stored);
// The stored bytes of a value, for writers (tests) and for checks: `days` since 0001-01-01,
// `ticks` of 100 ns since the day's start (below 864,000,000,000).
std::vector<std::uint8_t> dateTimeExtendedBytes(std::int64_t days, std::int64_t ticks);

}  // namespace jet
