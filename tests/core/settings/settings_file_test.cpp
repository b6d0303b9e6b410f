/*
 * Checks the settings text that WriteSettingsText produces. It is a single-line JSON object whose
 * keys appear in a fixed order, with strings escaped down to pure ASCII, doubles that always carry
 * a fraction, and the update-check date as ISO text. Further tests cover the name look-ups for
 * paper size, worksheet pages, thread matching and settings keys, string escaping on its own,
 * number formatting, and FitRecentListsToRecentFiles. That function brings every recent list to
 * the length of the recent files list.
 */
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/convert/color_matching.h"
#include "core/settings/date_time.h"

namespace loomgate {
namespace {

// 2025-01-31 14:05:09.123 as a day count.
const TDateTime kFixedDate = 45688.0 + 50709123.0 / 86400000.0;

// With defaults, every key comes out in its fixed order with no spaces, doubles as 130.0 or 5.7,
// and each recent list as [].
TEST(SettingsText, DefaultsGiveTheExactLine) {
    TSettingsCore settings;
    settings.FUpdateCheckerLastDateTimeChecked = kFixedDate;
    EXPECT_EQ(
        WriteSettingsText(settings),
        "{\"languageCode\":\"\",\"threadThik\":0.3,\"widthofCrosses\":3.0,\"heightofCrosses\":3.0,"
        "\"writeBackStitches\":true,\"stitchLikeCross\":true,\"backStitchesAtEnd\":true,"
        "\"styleLook\":\"Dark\",\"smallColorTable\":false,\"addFrameAround\":false,"
        "\"addFrameDistance\":true,\"machineFrameSizeX\":130.0,\"machineFrameSizeY\":180.0,"
        "\"maxStitchLengthGen\":5.7,\"maxStitchLengthRho\":9.0,\"recentFiles\":[],\"recentThumbs\":"
        "[],"
        "\"recentSaveDates\":[],\"recentTitles\":[],\"recentColors\":[],\"recentXSizes\":[],"
        "\"recentYSizes\":[],\"recentGridSizes\":[],"
        "\"updateCheckerLastDateTimeChecked\":\"2025-01-31T14:05:09.123Z\","
        "\"pecThumbnails\":false,\"tieStitches\":false,\"machineSpeed\":600,"
        "\"paperSize\":\"A4\",\"writeWorksheet\":false,\"threadMatching\":\"document\","
        "\"threadChart\":\"\",\"worksheetPages\":\"all\"}");
}

TEST(SettingsText, ConstructorDateIsOneHundredDaysBeforeNow) {
    // The constructor's argument serves as the current time: the last-checked date it stores is
    // 100 days earlier, which here is exactly kFixedDate.
    const TSettingsCore settings(kFixedDate + 100.0);
    const std::string text = WriteSettingsText(settings);
    EXPECT_NE(text.find("\"updateCheckerLastDateTimeChecked\":\"2025-01-31T14:05:09.123Z\","),
              std::string::npos)
        << text;
}

TEST(SettingsText, RecentArraysAndChangedFields) {
    TSettingsCore settings;
    settings.FLanguageCode = "de";
    settings.FStyleLook = "Bright";
    settings.FWriteBackStitches = false;
    settings.FMachineFrameSizeX = 200;
    // Backslashes are doubled and forward slashes are written as \/.
    settings.FRecentFiles = {"C:\\Designs\\rose.csd", "/home/u/tulip.pad"};
    settings.FRecentThumbs = {"0123456789abcdef0123456789abcdef.png", "x.png"};
    // Unlike the update-check date, save dates are written as plain day numbers, so 0 becomes 0.0.
    settings.FRecentSaveDates = {45678.5834722222, 0};
    settings.FRecentTitles = {"Rose", ""};
    settings.FRecentColors = {12, -1};
    // The extremes of a 32-bit integer are written in full with no fraction, including -2147483648
    // below.
    settings.FRecentXSizes = {40, 2147483647};
    settings.FRecentYSizes = {50, -2147483647 - 1};
    // Grid sizes are doubles, so 3 is written as 3.0.
    settings.FRecentGridSizes = {2.5, 3};
    settings.FUpdateCheckerLastDateTimeChecked = kFixedDate;
    settings.FPecThumbnails = true;
    settings.FTieStitches = true;
    settings.FMachineSpeed = 1200;
    settings.FPaperSize = PaperSize::Letter;
    settings.FWriteWorksheet = true;
    settings.FThreadMatching = ThreadMatching::Perceptual;
    settings.FThreadChart = "Madeira Polyneon.gpl";
    settings.FWorksheetPages = WorksheetPages::TemplatesOnly;
    EXPECT_EQ(WriteSettingsText(settings),
              "{\"languageCode\":\"de\",\"threadThik\":0.3,\"widthofCrosses\":3.0,"
              "\"heightofCrosses\":3.0,"
              "\"writeBackStitches\":false,\"stitchLikeCross\":true,\"backStitchesAtEnd\":true,"
              "\"styleLook\":\"Bright\",\"smallColorTable\":false,\"addFrameAround\":false,"
              "\"addFrameDistance\":true,\"machineFrameSizeX\":200.0,\"machineFrameSizeY\":180.0,"
              "\"maxStitchLengthGen\":5.7,\"maxStitchLengthRho\":9.0,"
              "\"recentFiles\":[\"C:\\\\Designs\\\\rose.csd\",\"\\/home\\/u\\/tulip.pad\"],"
              "\"recentThumbs\":[\"0123456789abcdef0123456789abcdef.png\",\"x.png\"],"
              "\"recentSaveDates\":[45678.5834722222,0.0],\"recentTitles\":[\"Rose\",\"\"],"
              "\"recentColors\":[12,-1],\"recentXSizes\":[40,2147483647],\"recentYSizes\":[50,-"
              "2147483648],"
              "\"recentGridSizes\":[2.5,3.0],"
              "\"updateCheckerLastDateTimeChecked\":\"2025-01-31T14:05:09.123Z\","
              "\"pecThumbnails\":true,\"tieStitches\":true,\"machineSpeed\":1200,"
              "\"paperSize\":\"Letter\",\"writeWorksheet\":true,\"threadMatching\":\"perceptual\","
              "\"threadChart\":\"Madeira Polyneon.gpl\",\"worksheetPages\":\"templatesOnly\"}");
}

TEST(SettingsText, PaperSizeNamesAndTheirLookUp) {
    // Names are returned in one fixed case, while look-ups ignore case; unknown or empty text
    // gives nullopt.
    EXPECT_STREQ(PaperSizeName(PaperSize::A4), "A4");
    EXPECT_STREQ(PaperSizeName(PaperSize::Letter), "Letter");
    EXPECT_EQ(FindPaperSize("a4"), PaperSize::A4);
    EXPECT_EQ(FindPaperSize("LETTER"), PaperSize::Letter);
    EXPECT_EQ(FindPaperSize("A5"), std::nullopt);
    EXPECT_EQ(FindPaperSize(""), std::nullopt);
}

TEST(SettingsText, WorksheetPagesNamesAndTheirLookUp) {
    const struct {
        WorksheetPages pages;
        const char* name;
    } cases[] = {{WorksheetPages::All, "all"},
                 {WorksheetPages::NoTemplates, "noTemplates"},
                 {WorksheetPages::TemplatesOnly, "templatesOnly"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(WorksheetPagesName(c.pages), c.name);
        EXPECT_EQ(FindWorksheetPages(c.name), c.pages) << c.name;
    }
    // Look-up ignores case but not spelling, so shortened or hyphenated names are refused.
    EXPECT_EQ(FindWorksheetPages("NOTEMPLATES"), WorksheetPages::NoTemplates);
    EXPECT_EQ(FindWorksheetPages("templates"), std::nullopt);
    EXPECT_EQ(FindWorksheetPages("no-templates"), std::nullopt);
    EXPECT_EQ(FindWorksheetPages(""), std::nullopt);
}

struct EscapeCase {
    const char* name;
    std::string input;  // UTF-8
    std::string json;
};

const EscapeCase kEscapes[] = {
    {"Plain", "Rose 1", "\"Rose 1\""},
    {"QuoteBackslashSlash", "a\"b\\c/d", "\"a\\\"b\\\\c\\/d\""},
    {"NamedControls", "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
    {"OtherControls", std::string("\x01\x1F\0x", 4), "\"\\u0001\\u001F\\u0000x\""},
    {"DeleteStaysRaw", "\x7F", "\"\x7F\""},
    {"Latin1Letter", "C:\\D\xC3\xA9sign\\r\xC3\xB6se.csd",
     "\"C:\\\\D\\u00E9sign\\\\r\\u00F6se.csd\""},
    {"ThreeByteUpperHex", "\xE2\x82\xAC\xEF\xBF\xBD", "\"\\u20AC\\uFFFD\""},
    {"SurrogatePair", "\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},
    {"InvalidBytesBecomeReplacement", "a\xFF\xC3(\xE2\x82", "\"a\\uFFFD\\uFFFD(\\uFFFD\\uFFFD\""},
    {"OverlongAndEncodedSurrogate", "\xC0\xAF\xED\xA0\x80",
     "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},
};

class SettingsEscape : public testing::TestWithParam<EscapeCase> {};

// The quoted, escaped text is appended to out, so it starts empty here and must equal the whole
// expected string.
TEST_P(SettingsEscape, WritesPureAscii) {
    std::string out;
    AppendJsonString(out, GetParam().input);
    EXPECT_EQ(out, GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Strings, SettingsEscape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SettingsText, DoublesAlwaysCarryAFraction) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {130, "130.0"},
        {3, "3.0"},
        {5.7, "5.7"},
        {0.3, "0.3"},
        {0, "0.0"},
        {-0.0, "0.0"},
        {-2, "-2.0"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345.0"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {1e20, "1.0e+20"},
        {0.00001, "1.0e-05"},
        {45678.5834722222, "45678.5834722222"},
        // JSON has no form for these; they are stored as 0.
        {std::numeric_limits<double>::infinity(), "0.0"},
        {-std::numeric_limits<double>::infinity(), "0.0"},
        {std::nan(""), "0.0"},
    };
    // Numbers use up to 15 significant digits. A sixteenth integer digit or a very small value
    // switches to exponent form, where a whole mantissa still keeps ".0", as in 1.0e+20. Negative
    // zero and non-finite values are written as 0.0.
    for (const auto& c : cases) EXPECT_EQ(FormatSettingsDouble(c.value), c.text) << c.value;
}

TEST(SettingsText, NumbersThatAreNotFiniteAreSavedAsZero) {
    TSettingsCore settings;
    // Non-finite values in a single field and inside lists are each written as 0.0, while the
    // finite entries beside them are unchanged.
    settings.FMaxStitchLengthRho = std::numeric_limits<double>::infinity();
    settings.FRecentFiles = {"a.csd", "b.csd", "c.csd"};
    settings.FRecentGridSizes = {1.5, std::nan(""), -std::numeric_limits<double>::infinity()};
    settings.FRecentSaveDates = {std::numeric_limits<double>::infinity(), 45678.5, 0};
    const std::string text = WriteSettingsText(settings);
    EXPECT_NE(text.find("\"maxStitchLengthGen\":5.7,\"maxStitchLengthRho\":0.0,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"recentSaveDates\":[0.0,45678.5,0.0],"), std::string::npos) << text;
    EXPECT_NE(text.find("\"recentGridSizes\":[1.5,0.0,0.0],"), std::string::npos) << text;
}

TEST(SettingsKeys, MatchIgnoringCaseWithOrWithoutF) {
    const struct {
        const char* name;
        std::optional<SettingsKey> key;
    } cases[] = {
        {"languageCode", SettingsKey::LanguageCode},
        {"LanguageCode", SettingsKey::LanguageCode},
        {"FLanguageCode", SettingsKey::LanguageCode},
        {"flanguagecode", SettingsKey::LanguageCode},
        {"LANGUAGECODE", SettingsKey::LanguageCode},
        {"FUpdateCheckerLastDateTimeChecked", SettingsKey::UpdateCheckerLastDateTimeChecked},
        {"recentgridsizes", SettingsKey::RecentGridSizes},
        {"FFLanguageCode", std::nullopt},
        {"XLanguageCode", std::nullopt},
        {"languageCod", std::nullopt},
        {"", std::nullopt},
    };
    // Matching ignores case and allows one leading F; a doubled F, another prefix, a cut-short
    // name or an empty name gives nullopt.
    for (const auto& c : cases) EXPECT_EQ(FindSettingsKey(c.name), c.key) << c.name;
    // The order of kSettingsKeyNames must match the SettingsKey values, since each name must map
    // back to its own index.
    for (std::size_t i = 0; i < kSettingsKeyNames.size(); ++i)
        EXPECT_EQ(FindSettingsKey(kSettingsKeyNames[i]), static_cast<SettingsKey>(i));
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

TEST(SettingsRecentLists, PaddedOrCutToTheLengthOfTheFiles) {
    TSettingsCore s;
    s.FRecentFiles = {"a", "b", "c"};
    s.FRecentThumbs = {"a.png", "b.png"};
    s.FRecentSaveDates = {1, 2, 3, 4};
    s.FRecentTitles = {};
    s.FRecentColors = {1, 2, 3};
    s.FRecentXSizes = {1};
    s.FRecentYSizes = {1, 2, 3, 4, 5};
    s.FRecentGridSizes = {1.5, 2.5};
    // The call returns true when any list changed. Shorter lists are padded with "" or 0, longer
    // ones are cut, and the files list itself is left alone.
    EXPECT_TRUE(FitRecentListsToRecentFiles(s));
    EXPECT_EQ(s.FRecentFiles, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s.FRecentThumbs, (std::vector<std::string>{"a.png", "b.png", ""}));
    EXPECT_EQ(s.FRecentSaveDates, (std::vector<TDateTime>{1, 2, 3}));
    EXPECT_EQ(s.FRecentTitles, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(s.FRecentColors, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(s.FRecentXSizes, (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(s.FRecentYSizes, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(s.FRecentGridSizes, (std::vector<double>{1.5, 2.5, 0}));
    // Once every list fits, a second call changes nothing and returns false.
    EXPECT_FALSE(FitRecentListsToRecentFiles(s));

    s.FRecentFiles.clear();
    // An empty files list empties every other recent list.
    EXPECT_TRUE(FitRecentListsToRecentFiles(s));
    EXPECT_TRUE(s.FRecentThumbs.empty());
    EXPECT_TRUE(s.FRecentGridSizes.empty());
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

TEST(SettingsText, ThreadMatchingNamesAndTheirLookUp) {
    EXPECT_STREQ(ThreadMatchingName(ThreadMatching::Document), "document");
    EXPECT_STREQ(ThreadMatchingName(ThreadMatching::Perceptual), "perceptual");
    // Look-up ignores case, and any other name, including an empty one, gives nullopt.
    EXPECT_EQ(FindThreadMatching("Perceptual"), ThreadMatching::Perceptual);
    EXPECT_EQ(FindThreadMatching("DOCUMENT"), ThreadMatching::Document);
    EXPECT_EQ(FindThreadMatching("nearest"), std::nullopt);
    EXPECT_EQ(FindThreadMatching(""), std::nullopt);
}

}  // namespace
}  // namespace loomgate
