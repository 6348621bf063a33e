#pragma once

#include <string>

namespace jet {

// 1970-01-01, the start of Unix time, in the days of a DateTime value.
inline constexpr int kUnixEpochInJetDays = 25569;

// A DateTime value (days since 1899-12-30; for negative values the fraction still runs forward
// from the start of the day) as "YYYY-MM-DD HH:MM:SS", rounded to the second. `days` must be
// finite and at most kDateTimeTextLimit in magnitude; callers decide what lies outside.
inline constexpr double kDateTimeTextLimit = 1e8;  // far beyond year 9999
std::string formatDateTime(double days);

}  // namespace jet
