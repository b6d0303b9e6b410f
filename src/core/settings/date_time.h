// Conversions between TDateTime (days since 30 December 1899, the fraction being the time of
// day) and calendar fields, and the ISO 8601 text of the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_core.h"

namespace loomgate {

struct CalendarDateTime {
    int year = 1899;
    int month = 12;  // 1..12
    int day = 30;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    friend bool operator==(const CalendarDateTime&, const CalendarDateTime&) = default;
};

// Days from 30 December 1899 to the given proleptic Gregorian date (negative before it).
long long DaysSinceDateTimeEpoch(int year, int month, int day);

// The calendar fields of a TDateTime, rounded to the nearest millisecond (halves to even).
// The integer part names the day and the fraction the time of that day, also for negative
// values (-1.25 is 29 December 1899, 06:00).
CalendarDateTime DecodeDateTime(TDateTime value);

// The inverse of DecodeDateTime for valid fields.
TDateTime EncodeDateTime(const CalendarDateTime& fields);

// True when the fields name a real date and a time of day within 00:00:00.000..23:59:59.999.
bool IsValidCalendarDateTime(const CalendarDateTime& fields);

// "yyyy-mm-ddThh:nn:ss.zzzZ", the value written as it is (no time-zone conversion).
std::string FormatIsoDateTime(TDateTime value);

// True when FormatIsoDateTime gives text that ParseIsoDateTime reads back: a finite value whose
// year (after rounding to the millisecond) is 0000 to 9999.
bool IsIsoWritableDateTime(TDateTime value);

// Reads "yyyy-mm-ddThh:nn:ss[.fraction][Z|+hh:mm|-hh:mm]" (also "hhmm" offsets, a space instead
// of "T", or a date alone). A "Z" or no zone leaves the value as written; an offset is taken
// away, giving the moment in UTC like the writer's "Z". Returns nothing for malformed text.
std::optional<TDateTime> ParseIsoDateTime(std::string_view text);

}  // namespace loomgate
