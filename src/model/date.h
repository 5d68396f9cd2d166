#pragma once
// Calendar dates (due dates of topics): year, month, day; no time of day, no zone.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace model {

using Date = std::chrono::year_month_day;

// Whole calendar days added (negative: subtracted).
[[nodiscard]] Date add_days(Date date, int days);

// "2025-03-07": four-digit year, two-digit month and day. Nothing for a date
// that has no such form (invalid date, year outside 0000–9999).
[[nodiscard]] std::optional<std::string> format_iso_date(Date date);

// Reads exactly the form format_iso_date writes and only valid calendar dates.
[[nodiscard]] std::optional<Date> parse_iso_date(std::string_view text);

// "07.03.2025", the form the interface shows.
[[nodiscard]] std::string format_date(Date date);

// Reads exactly the form format_date writes and only valid calendar dates.
[[nodiscard]] std::optional<Date> parse_date(std::string_view text);

}  // namespace model
