/*
 * Checks the conversion between TDateTime, a day count from 30 December 1899 with the time of day
 * as its fraction, and calendar fields and ISO 8601 text. A table of dates runs each value through
 * decoding, encoding, formatting and parsing, and each case must match exactly. Further tests
 * cover millisecond rounding, the other text forms the parser accepts and the malformed ones it
 * refuses, non-finite values, and the span of years that can be written as ISO text.
 */
#include "core/settings/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace loomgate {
namespace {

// Each row ties one day count to its calendar fields and its ISO text, so all four conversions are
// checked against the same values.
struct DateCase {
    const char* name;
    TDateTime value;
    CalendarDateTime fields;
    const char* iso;
};

// Day numbers known from the spreadsheet convention: 2 January 1900 is 3, 1 January 2025 is 45658.
const DateCase kDates[] = {
    {"Epoch", 0.0, {1899, 12, 30, 0, 0, 0, 0}, "1899-12-30T00:00:00.000Z"},
    {"Noon", 0.5, {1899, 12, 30, 12, 0, 0, 0}, "1899-12-30T12:00:00.000Z"},
    {"Jan1900", 3.0, {1900, 1, 2, 0, 0, 0, 0}, "1900-01-02T00:00:00.000Z"},
    {"BeforeEpoch", -1.25, {1899, 12, 29, 6, 0, 0, 0}, "1899-12-29T06:00:00.000Z"},
    {"NewYear2025", 45658.0, {2025, 1, 1, 0, 0, 0, 0}, "2025-01-01T00:00:00.000Z"},
    {"WithMilliseconds",
     45688.0 + 50709123.0 / 86400000.0,
     {2025, 1, 31, 14, 5, 9, 123},
     "2025-01-31T14:05:09.123Z"},
    {"LeapDay", 45351.0 + 0.75, {2024, 2, 29, 18, 0, 0, 0}, "2024-02-29T18:00:00.000Z"},
    {"LastMillisecond",
     45657.0 + 86399999.0 / 86400000.0,
     {2024, 12, 31, 23, 59, 59, 999},
     "2024-12-31T23:59:59.999Z"},
};

class DateTimeTable : public testing::TestWithParam<DateCase> {};

TEST_P(DateTimeTable, DecodesEncodesFormatsAndParses) {
    const DateCase& c = GetParam();
    // For negative values, the whole part picks the day and the size of the fraction gives the
    // time: -1.25 decodes to 29 December 1899 at 06:00.
    EXPECT_EQ(DecodeDateTime(c.value), c.fields);
    // Equality is exact, so encoding must rebuild the same double. For example, 50709123 ms = 14 h
    // 5 min 9 s 123 ms, divided by 86400000.
    EXPECT_EQ(EncodeDateTime(c.fields), c.value);
    EXPECT_EQ(FormatIsoDateTime(c.value), c.iso);
    const auto parsed = ParseIsoDateTime(c.iso);
    ASSERT_TRUE(parsed.has_value());
    // Parsing the formatted text must give back the identical day count, not just a close one.
    EXPECT_EQ(*parsed, c.value);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateTimeTable, testing::ValuesIn(kDates),
                         [](const testing::TestParamInfo<DateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DateTime, RoundsToTheNearestMillisecondAndCarriesIntoTheNextDay) {
    // 0.4 ms before midnight rounds up to the next day, 0.4 ms after a second stays on it.
    EXPECT_EQ(FormatIsoDateTime(45658.0 - 0.4 / 86400000.0), "2025-01-01T00:00:00.000Z");
    // Rounding goes to the nearest millisecond: 9000.4 ms gives 09.000 and 9000.6 ms gives 09.001.
    EXPECT_EQ(FormatIsoDateTime(45658.0 + (9000.0 + 0.4) / 86400000.0), "2025-01-01T00:00:09.000Z");
    EXPECT_EQ(FormatIsoDateTime(45658.0 + (9000.0 + 0.6) / 86400000.0), "2025-01-01T00:00:09.001Z");
}

TEST(DateTime, DocumentExampleSaveDate) {
    // Here 0.5834722222 of a day × 86400 ≈ 50412 s, which is 14:00:12.
    EXPECT_EQ(FormatIsoDateTime(45678.5834722222), "2025-01-21T14:00:12.000Z");
}

TEST(DateTime, ParseAcceptsOtherIsoForms) {
    const TDateTime noon = 45658.5;
    // The Z, the seconds and the T are optional, and a bare date means midnight.
    EXPECT_EQ(ParseIsoDateTime("2025-01-01T12:00:00Z"), noon);
    EXPECT_EQ(ParseIsoDateTime("2025-01-01T12:00:00"), noon);
    EXPECT_EQ(ParseIsoDateTime("2025-01-01 12:00"), noon);
    EXPECT_EQ(ParseIsoDateTime("2025-01-01"), 45658.0);
    // Offsets are removed to give UTC: 14:00+02:00 and 10:30-01:30 are both 12:00, and the offset
    // may omit its colon.
    EXPECT_EQ(ParseIsoDateTime("2025-01-01T14:00:00+02:00"), noon);
    EXPECT_EQ(ParseIsoDateTime("2025-01-01T10:30:00-0130"), noon);
    // Digits past the millisecond round rather than cut, so .1236 gives 124 ms.
    EXPECT_EQ(ParseIsoDateTime("2025-01-01T12:00:00.1236Z"),
              EncodeDateTime({2025, 1, 1, 12, 0, 0, 124}));
}

TEST(DateTime, ParseRefusesMalformedText) {
    // Refused forms include the empty string, a year alone, an unpadded month, month 13, 29
    // February in 2025, hour 24, minute 60, a dot with no digits, trailing text, an X instead of
    // T, and a one-digit offset.
    for (const char* text :
         {"", "2025", "2025-1-01", "2025-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
          "2025-01-01T24:00:00Z", "2025-01-01T12:60:00Z", "2025-01-01T12:00:00.Z",
          "2025-01-01T12:00:00Zjunk", "2025-01-01X12:00:00", "2025-01-01T12:00:00+2"}) {
        EXPECT_FALSE(ParseIsoDateTime(text).has_value()) << text;
    }
}

TEST(DateTime, NonFiniteValuesDecodeToTheEpoch) {
    // NaN has no date, so it formats as day 0.
    EXPECT_EQ(FormatIsoDateTime(std::nan("")), "1899-12-30T00:00:00.000Z");
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

TEST(DateTime, IsoWritableRangeIsYears0000To9999) {
    // The writable span runs from the first day of year 0 up to, but not including, 1 January
    // 10000.
    const double first = static_cast<double>(DaysSinceDateTimeEpoch(0, 1, 1));
    const double afterLast = static_cast<double>(DaysSinceDateTimeEpoch(10000, 1, 1));
    const struct {
        const char* name;
        TDateTime value;
        bool writable;
    } cases[] = {
        {"FirstDay", first, true},
        {"LastMillisecond", afterLast - 1.0 / 86400000.0, true},
        {"RoundsIntoYear10000", afterLast - 1.0e-10, false},
        {"Year10000", afterLast, false},
        {"YearMinus1", first - 1.0, false},
        {"Large", 21474836471.0, false},
        {"NaN", std::nan(""), false},
        {"Infinity", HUGE_VAL, false},
    };
    for (const auto& c : cases) {
        // The limit applies after rounding: 1e-10 of a day is 0.00864 ms, which rounds up to
        // midnight of year 10000, so that value is refused.
        EXPECT_EQ(IsIsoWritableDateTime(c.value), c.writable) << c.name;
        if (c.writable) {
            // Each writable value must also survive a format-then-parse round trip.
            EXPECT_EQ(ParseIsoDateTime(FormatIsoDateTime(c.value)).has_value(), true) << c.name;
        }
    }
}

}  // namespace
}  // namespace loomgate
