// The date and time written into a JEF header.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace loomgate {

struct JefDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const JefDateTime&, const JefDateTime&) = default;
};

// The calendar date and time in UTC of a count of seconds since 1970-01-01 00:00:00 UTC.
JefDateTime UtcDateTime(std::int64_t secondsSince1970);

// A SOURCE_DATE_EPOCH value: decimal digits, read as seconds since 1970 in UTC; nothing for
// anything else or a time after the year 9999.
std::optional<JefDateTime> DateTimeFromSourceDateEpoch(std::string_view text);

// The date for files written now: SOURCE_DATE_EPOCH when it is set and valid (so repeated runs
// give identical files), otherwise the local time.
JefDateTime JefDateTimeForWriting();

}  // namespace loomgate
