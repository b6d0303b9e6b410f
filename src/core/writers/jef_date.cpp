/*
 * Yields the date and time for a JEF header. It reads SOURCE_DATE_EPOCH as UTC when it holds a
 * valid value, and otherwise uses the local clock. The UTC path gets its calendar fields from
 * std::chrono, the local path from localtime.
 */
#include "core/writers/jef_date.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace loomgate {

JefDateTime UtcDateTime(std::int64_t secondsSince1970) {
    using namespace std::chrono;
    const sys_seconds t{seconds{secondsSince1970}};
    // floor rounds down, so the time within the day is never negative: 90061 seconds gives
    // 1970-01-02 01:01:01.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{t - day};
    JefDateTime d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    d.hour = static_cast<int>(hms.hours().count());
    d.minute = static_cast<int>(hms.minutes().count());
    d.second = static_cast<int>(hms.seconds().count());
    return d;
}

std::optional<JefDateTime> DateTimeFromSourceDateEpoch(std::string_view text) {
    // At most 12 digits keeps v below 10^12, so the sum cannot overflow. No sign is accepted.
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    constexpr std::int64_t kLastSecondOf9999 = 253402300799;  // the date field has 4 year digits
    if (v > kLastSecondOf9999) return std::nullopt;
    return UtcDateTime(v);
}

namespace {

JefDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    JefDateTime d;
    // tm counts years from 1900 and months from 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

}  // namespace

JefDateTime JefDateTimeForWriting() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        if (auto d = DateTimeFromSourceDateEpoch(epoch)) return *d;
    }
    return LocalNow();
}

}  // namespace loomgate
