/*
 * Shifts calendar dates by days and converts them to and from two ten-character texts, one with
 * dashes and one with dots. Both parsers first check length and separators, then pass their field
 * offsets to read_fields, which indexes the text without bounds checks and so depends on that
 * length test.
 */
#include "model/date.h"

#include <cstdio>

namespace model {

// Going through a serial day count carries over month and year ends: 2024-02-28 plus 2 days gives
// 2024-03-01.
Date add_days(Date date, int days) { return Date{std::chrono::sys_days{date} + std::chrono::days{days}}; }

std::optional<std::string> format_iso_date(Date date) {
    const int year = int(date.year());
    if (!date.ok() || year < 0 || year > 9999) return std::nullopt;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", year, unsigned(date.month()), unsigned(date.day()));
    return std::string(buf);
}

namespace {

// Year, month and day at the given places of a ten-character date text.
std::optional<Date> read_fields(std::string_view text, std::size_t y, std::size_t m, std::size_t d) {
    // Any character but a digit gives -1, so signs and blanks are refused too.
    auto digits = [&](std::size_t from, std::size_t count) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(y, 4);
    const int month = digits(m, 2);
    const int day = digits(d, 2);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    const Date date{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
    // Digits alone would admit 31.02. or month 13; the calendar check rejects them.
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<Date> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    return read_fields(text, 0, 5, 8);
}

std::optional<Date> parse_date(std::string_view text) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    return read_fields(text, 6, 3, 0);
}

std::string format_date(Date date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(date.day()), unsigned(date.month()), int(date.year()));
    return std::string(buf);
}

}  // namespace model
