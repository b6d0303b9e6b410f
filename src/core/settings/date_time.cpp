/*
 * Converts between TDateTime values, calendar fields and ISO 8601 text by routing everything
 * through one signed millisecond count, with day boundaries on whole multiples of kMsPerDay.
 * DaysFromCivil and CivilFromDays map proleptic Gregorian dates to day numbers counted from
 * 1970-01-01. The 1899-12-30 epoch is reached by subtracting that date's day number. Decoding
 * clamps and rounds the double once, then splits the count with floor division, so negative values
 * still yield a time of day from 00:00 to 23:59:59.999. Parsing reads fields with IsoCursor,
 * validates them, then adds the fraction and the zone offset to the linear count.
 */
#include "core/settings/date_time.h"

#include <cmath>
#include <cstdio>

namespace loomgate {
namespace {

// Every day in the count has exactly this length, so there is no room for a leap second.
constexpr long long kMsPerDay = 86'400'000;
// Far beyond any calendar date we can print; keeps the millisecond count inside 64 bits.
constexpr double kMaxDays = 1.0e11;

// Starts the year in March so February's leap day is the last day of its year, then counts
// 400-year eras of 146097 days. Example: 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306,
// doe 135080, and 4*146097 + 135080 - 719468 = 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    // Floor division for negative years keeps era correct and yoe non-negative inside the unsigned
    // arithmetic.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: (153*month+2)/5 gives the days before each month, with March as
    // month 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: splits days since 1970-01-01 into era, year of era and March-based day
// of year, then moves January and February into the following civil year.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    // Floor division again, so day numbers before year 0's March still give a non-negative doe.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

// Rounds toward negative infinity where C++ division truncates toward zero: FloorDiv(-1,
// kMsPerDay) is -1, not 0, so a millisecond before the epoch lands on the previous day. b must not
// be zero.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Milliseconds on a straight time line starting at the epoch. The integer part of a
// TDateTime is the day and its fraction, taken without sign, the time of that day.
long long ToLinearMilliseconds(TDateTime value) {
    // A NaN or infinity decodes as the epoch itself instead of overflowing the integer cast.
    if (!std::isfinite(value)) return 0;
    // Clamping keeps the product below about 8.64e18, under the 64-bit limit.
    if (value > kMaxDays) value = kMaxDays;
    if (value < -kMaxDays) value = -kMaxDays;
    if (value >= 0)
        return static_cast<long long>(std::nearbyint(value * static_cast<double>(kMsPerDay)));
    // For negative values the integer part is still the day and the fraction counts forward within
    // it: -1.25 gives day -1 plus 21600000 ms, which is linear -64800000.
    const double day = std::trunc(value);
    const double time = std::nearbyint(std::fabs(value - day) * static_cast<double>(kMsPerDay));
    return static_cast<long long>(day) * kMsPerDay + static_cast<long long>(time);
}

// Undoes ToLinearMilliseconds: -64800000 floors to day -1 with 21600000 ms left, a fraction of
// 0.25. It is returned as -1 - 0.25 = -1.25 because a negative day carries its time away from
// zero.
TDateTime FromLinearMilliseconds(long long ms) {
    const long long day = FloorDiv(ms, kMsPerDay);
    const double time = static_cast<double>(ms - day * kMsPerDay) / static_cast<double>(kMsPerDay);
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

long long TimeOfDayMilliseconds(const CalendarDateTime& f) {
    return ((static_cast<long long>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 +
           f.millisecond;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12; IsValidCalendarDateTime checks the month before it calls this.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// A tiny cursor over the ISO text.
class IsoCursor {
  public:
    explicit IsoCursor(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ == text_.size(); }
    // Returns '\0' at the end, so every digit or character test fails there instead of reading
    // past the text.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    // Exactly `count` decimal digits.
    bool digits(int count, int& out) {
        // On failure the cursor stays after the digits already read and out holds them; every
        // caller then rejects the whole text.
        out = 0;
        for (int i = 0; i < count; ++i) {
            const char c = peek();
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
            ++pos_;
        }
        return true;
    }
    // One or more digits of a decimal fraction, as milliseconds (rounded, halves to even).
    bool fractionMs(double& ms) {
        // The first digit weighs 100 ms: ".5" gives 500 and ".1234" gives 123.4, which rounds to
        // 123.
        double scale = 100.0;
        ms = 0.0;
        bool any = false;
        for (char c = peek(); c >= '0' && c <= '9'; c = peek()) {
            ms += (c - '0') * scale;
            scale /= 10.0;
            any = true;
            ++pos_;
        }
        ms = std::nearbyint(ms);
        return any;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// Subtracting the epoch's day number moves the origin from 1970-01-01 to 1899-12-30, so that date
// gives 0 and the day before it gives -1.
long long DaysSinceDateTimeEpoch(int year, int month, int day) {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
           DaysFromCivil(1899, 12, 30);
}

CalendarDateTime DecodeDateTime(TDateTime value) {
    const long long linear = ToLinearMilliseconds(value);
    // Floor division keeps ms within 0..86399999 even for a negative linear count, so no field
    // below goes negative.
    const long long day = FloorDiv(linear, kMsPerDay);
    long long ms = linear - day * kMsPerDay;
    CalendarDateTime f;
    // Adding the epoch's day number turns days since 1899-12-30 back into days since 1970-01-01,
    // the form CivilFromDays takes.
    CivilFromDays(day + DaysFromCivil(1899, 12, 30), f.year, f.month, f.day);
    f.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    f.second = static_cast<int>(ms % 60);
    ms /= 60;
    f.minute = static_cast<int>(ms % 60);
    f.hour = static_cast<int>(ms / 60);
    return f;
}

TDateTime EncodeDateTime(const CalendarDateTime& f) {
    const long long day = DaysSinceDateTimeEpoch(f.year, f.month, f.day);
    return FromLinearMilliseconds(day * kMsPerDay + TimeOfDayMilliseconds(f));
}

bool IsValidCalendarDateTime(const CalendarDateTime& f) {
    if (f.month < 1 || f.month > 12) return false;
    if (f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return false;
    return f.hour >= 0 && f.hour < 24 && f.minute >= 0 && f.minute < 60 && f.second >= 0 &&
           f.second < 60 && f.millisecond >= 0 && f.millisecond < 1000;
}

std::string FormatIsoDateTime(TDateTime value) {
    const CalendarDateTime f = DecodeDateTime(value);
    // A year outside 0..9999 prints with extra digits or a minus sign; IsIsoWritableDateTime tells
    // whether the text will parse back.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", f.year, f.month,
                  f.day, f.hour, f.minute, f.second, f.millisecond);
    return buffer;
}

bool IsIsoWritableDateTime(TDateTime value) {
    if (!std::isfinite(value)) return false;
    // The value is decoded first, so a value just short of year 10000 that rounds into it is
    // refused.
    const int year = DecodeDateTime(value).year;
    return year >= 0 && year <= 9999;
}

std::optional<TDateTime> ParseIsoDateTime(std::string_view text) {
    IsoCursor in(text);
    CalendarDateTime f;
    // The time fields start at zero, so a date alone means midnight.
    f.hour = f.minute = f.second = f.millisecond = 0;
    if (!in.digits(4, f.year) || !in.accept('-') || !in.digits(2, f.month) || !in.accept('-') ||
        !in.digits(2, f.day))
        return std::nullopt;
    // The fraction stays out of the fields and goes straight into the linear count, so ".9996"
    // rounding to 1000 ms carries into the next second instead of failing validation.
    double fractionMs = 0.0;
    long long offsetMinutes = 0;
    if (!in.atEnd()) {
        // Only a T, t or space may follow the date; any other character rejects the text.
        if (!in.accept('T') && !in.accept('t') && !in.accept(' ')) return std::nullopt;
        if (!in.digits(2, f.hour) || !in.accept(':') || !in.digits(2, f.minute))
            return std::nullopt;
        if (in.accept(':')) {
            if (!in.digits(2, f.second)) return std::nullopt;
            // A fraction is accepted only after seconds, after a dot or a comma, and needs at
            // least one digit.
            if ((in.accept('.') || in.accept(',')) && !in.fractionMs(fractionMs))
                return std::nullopt;
        }
        if (in.accept('Z') || in.accept('z')) {
            // the value as written
        } else if (in.peek() == '+' || in.peek() == '-') {
            const int sign = in.peek() == '-' ? -1 : 1;
            // Consumes the sign that peek has already read.
            in.accept(in.peek());
            int oh = 0;
            int om = 0;
            if (!in.digits(2, oh)) return std::nullopt;
            if (in.accept(':')) {
                if (!in.digits(2, om)) return std::nullopt;
            } else if (!in.atEnd() && !in.digits(2, om)) {
                return std::nullopt;
            }
            if (oh > 23 || om > 59) return std::nullopt;
            offsetMinutes = sign * (oh * 60LL + om);
        }
        // Any character left after the zone, or after the time when there is no zone, rejects the
        // text.
        if (!in.atEnd()) return std::nullopt;
    }
    // Rejects hour 24, second 60 and days past the end of the month, such as a 30th of February.
    if (!IsValidCalendarDateTime(f)) return std::nullopt;
    long long linear = DaysSinceDateTimeEpoch(f.year, f.month, f.day) * kMsPerDay +
                       TimeOfDayMilliseconds(f) + static_cast<long long>(fractionMs);
    // The offset is subtracted to reach UTC: 10:00+02:00 becomes 08:00, and 10:00-02:00 becomes
    // 12:00.
    linear -= offsetMinutes * 60'000;
    return FromLinearMilliseconds(linear);
}

}  // namespace loomgate
