/*
 * Tests for reading embroidery thread charts and matching design colours to them. Each GIMP
 * palette or CSV chart is parsed into a chart name and a list of threads, each with a brand,
 * number, name and opaque colour. Damaged charts must throw ThreadChartError with an exact
 * message. ThreadChartFormOf picks the form from the file extension, and ReadThreadChart reads a
 * file from disk. MatchChartThreads and AddThreadMatches then attach the nearest chart thread, and
 * its colour distances, to a stitch colour list.
 */
#include "core/convert/thread_chart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/convert/color_difference.h"
#include "core/util/file_names.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

// One parse case: the chart text, the form to read it as, and the whole chart it must give. The
// name serves as the test's suffix.
struct ChartRow {
    const char* name;
    ThreadChartForm form;
    std::string text;
    ThreadChart expected;
};

// Lets gtest name a failing case by its label rather than dumping the struct's bytes.
void PrintTo(const ChartRow& row, std::ostream* os) { *os << row.name; }

class ParsesThreadChart : public ::testing::TestWithParam<ChartRow> {};

TEST_P(ParsesThreadChart, GivesBrandNumberNameAndColorOfEveryThread) {
    const ChartRow& row = GetParam();
    // The path matters only when the text names no chart. The second row then expects "My
    // Threads", the file name without folder or extension.
    EXPECT_EQ(ParseThreadChart(row.text, row.form, "/charts/My Threads.gpl"), row.expected);
}

// Alpha 0xFF is added to each colour: 240 186 212 gives 0xFFF0BAD4. A trailing token after a GIMP
// colour name is the number ("Sugar Pink   1624" splits into "Sugar Pink" and "1624"), and the
// Name line becomes both the chart name and each thread's brand. CSV colours are read with or
// without '#'. When every row has one brand it names the chart; two brands fall back to the file
// stem.
const ChartRow kCharts[] = {
    {"GimpPaletteWithNameColumnsAndComments",
     ThreadChartForm::GimpPalette,
     "GIMP Palette\nName: Polyneon\nColumns: 4\n# RGB Value\tColor Name Number\n"
     "240\t186\t212\t\tSugar Pink   1624\n  0   0   0\tBlack 1800\n",
     {"Polyneon",
      {{"Polyneon", "1624", "Sugar Pink", 0xFFF0BAD4u},
       {"Polyneon", "1800", "Black", 0xFF000000u}}}},
    {"GimpPaletteWithoutNameLineOrNumbers",
     ThreadChartForm::GimpPalette,
     "\xEF\xBB\xBFGIMP Palette\r\n255 255 255 Snow White\r\n\r\n12 34 56\r\n",
     {"My Threads", {{"", "", "Snow White", 0xFFFFFFFFu}, {"", "", "", 0xFF0C2238u}}}},
    {"GimpPaletteInWindows1252",
     ThreadChartForm::GimpPalette,
     "GIMP Palette\nName: Fil \xE0 broder\n1 2 3 Cr\xE8me 101\n",
     {"Fil \xC3\xA0 broder", {{"Fil \xC3\xA0 broder", "101", "Cr\xC3\xA8me", 0xFF010203u}}}},
    {"CsvWithHeading",
     ThreadChartForm::Csv,
     "brand,number,name,color\nIsacord,0015,White,#FFFFFF\nIsacord,1902,Poinsettia,c2002a\n",
     {"Isacord",
      {{"Isacord", "0015", "White", 0xFFFFFFFFu}, {"Isacord", "1902", "Poinsettia", 0xFFC2002Au}}}},
    {"CsvQuotedFieldsAndTwoBrands",
     ThreadChartForm::Csv,
     "\"Sulky\",\"1001\",\"Bright White, matt\",\"#F8F8F8\"\r\nRayon 40,\"5\",\"Say "
     "\"\"hi\"\"\",#010203\r\n",
     {"My Threads",
      {{"Sulky", "1001", "Bright White, matt", 0xFFF8F8F8u},
       {"Rayon 40", "5", "Say \"hi\"", 0xFF010203u}}}},
    {"CsvWithSemicolons",
     ThreadChartForm::Csv,
     "Madeira;1147;Red;#C8102E\n",
     {"Madeira", {{"Madeira", "1147", "Red", 0xFFC8102Eu}}}},
};

INSTANTIATE_TEST_SUITE_P(Forms, ParsesThreadChart, ::testing::ValuesIn(kCharts),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedRow {
    const char* name;
    ThreadChartForm form;
    std::string text;
    std::string message;
};

void PrintTo(const DamagedRow& row, std::ostream* os) { *os << row.name; }

class RefusesDamagedChart : public ::testing::TestWithParam<DamagedRow> {};

// Any successful parse fails the test, and the message must match the expected text exactly.
TEST_P(RefusesDamagedChart, WithAClearMessage) {
    const DamagedRow& row = GetParam();
    try {
        ParseThreadChart(row.text, row.form, "chart.gpl");
        FAIL() << "no error";
    } catch (const ThreadChartError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
    }
}

const DamagedRow kDamaged[] = {
    {"EmptyFile", ThreadChartForm::GimpPalette, "",
     "The thread chart is no GIMP palette: its first line must be \"GIMP Palette\""},
    {"NoPaletteHeading", ThreadChartForm::GimpPalette, "Name: X\n1 2 3 Red\n",
     "The thread chart is no GIMP palette: its first line must be \"GIMP Palette\""},
    {"PaletteWithoutColors", ThreadChartForm::GimpPalette, "GIMP Palette\nName: X\n# none\n",
     "The thread chart holds no threads"},
    {"ChannelAbove255", ThreadChartForm::GimpPalette, "GIMP Palette\n1 2 3 A\n12 300 4 Red 5\n",
     "Line 3 of the thread chart \"12 300 4 Red 5\": a colour line starts with red, green and "
     "blue from 0 to 255"},
    {"TwoChannelsOnly", ThreadChartForm::GimpPalette, "GIMP Palette\n12 30\n",
     "Line 2 of the thread chart \"12 30\": a colour line starts with red, green and blue from 0 "
     "to 255"},
    {"TruncatedInTheMiddleOfALine", ThreadChartForm::GimpPalette, "GIMP Palette\n1 2 3 A\n4 5",
     "Line 3 of the thread chart \"4 5\": a colour line starts with red, green and blue from 0 "
     "to 255"},
    {"CsvHeadingOnly", ThreadChartForm::Csv, "brand,number,name,color\n",
     "The thread chart holds no threads"},
    {"CsvMissingField", ThreadChartForm::Csv, "A,1,Red,#FF0000\nA,2,#00FF00\n",
     "Line 2 of the thread chart \"A,2,#00FF00\": a thread has four fields: brand, number, name "
     "and colour (#RRGGBB)"},
    {"CsvBadColor", ThreadChartForm::Csv, "A,1,Red,#FF0000\nA,2,Green,#00GG00\n",
     "Line 2 of the thread chart \"A,2,Green,#00GG00\": the colour must be #RRGGBB in "
     "hexadecimal digits"},
    {"CsvShortColor", ThreadChartForm::Csv, "A,1,Red,#F00\n",
     "Line 1 of the thread chart \"A,1,Red,#F00\": the colour must be #RRGGBB in hexadecimal "
     "digits"},
    {"CsvUnclosedQuote", ThreadChartForm::Csv, "A,1,\"Red,#FF0000\n",
     "Line 1 of the thread chart \"A,1,\"Red,#FF0000\": a quote is not closed"},
};

INSTANTIATE_TEST_SUITE_P(Forms, RefusesDamagedChart, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadChart, FiveThousandThreadsAreReadAndMatched) {
    std::string csv = "brand,number,name,color\n";
    for (int i = 0; i < 5000; ++i) {
        char line[64];
        // The colour cannot wrap: the largest product is 4999 * 3331 = 16,651,669, below 0x1000000
        // = 16,777,216. The modulo therefore changes nothing, and all 5000 colours are distinct.
        std::snprintf(line, sizeof line, "Big,%d,Thread %d,#%06X\n", i, i, i * 3331 % 0x1000000);
        csv += line;
    }
    const ThreadChart chart = ParseThreadChart(csv, ThreadChartForm::Csv, "big.csv");
    ASSERT_EQ(chart.threads.size(), 5000u);
    EXPECT_EQ(chart.threads[4999], (ChartThread{"Big", "4999", "Thread 4999",
                                                0xFF000000u | (4999u * 3331u % 0x1000000u)}));
    // A design colour equal to a chart colour gets that thread in both matchings.
    const TAlphaColor exact = chart.threads[2500].color;
    for (ThreadMatching matching : {ThreadMatching::Document, ThreadMatching::Perceptual}) {
        // The matched PesID is the thread's position counted from one, so index 2500 gives 2501 in
        // both matchings.
        const ColorReplaceEntries matched = MatchChartThreads({{exact, 10, -1}}, chart, matching);
        EXPECT_EQ(matched[0].PesID, 2501);
    }
}

TEST(ThreadChart, MoreThreadsThanTheLimitAreRefused) {
    std::string gpl = "GIMP Palette\n";
    // The loop runs kMaxChartThreads + 1 times, one colour line past the limit.
    for (std::size_t i = 0; i <= kMaxChartThreads; ++i) gpl += "1 2 3 T 1\n";
    EXPECT_THROW(ParseThreadChart(gpl, ThreadChartForm::GimpPalette, "x.gpl"), ThreadChartError);
}

TEST(ThreadChart, FormFollowsTheExtension) {
    // The extension is compared without regard to case, only the last extension counts, and a name
    // without a dot gives no form.
    EXPECT_EQ(ThreadChartFormOf("a.GPL"), ThreadChartForm::GimpPalette);
    EXPECT_EQ(ThreadChartFormOf("a.b.csv"), ThreadChartForm::Csv);
    EXPECT_EQ(ThreadChartFormOf("a.txt"), std::nullopt);
    EXPECT_EQ(ThreadChartFormOf("gpl"), std::nullopt);
}

TEST(ThreadChart, ReadsAFileAndRefusesOthers) {
    testsupport::TempFolder folder;
    const std::string path = PathText(folder.path() / "Mine.csv");
    std::ofstream(PathFromText(path), std::ios::binary) << "X,1,Red,#FF0000\n";
    EXPECT_EQ(ReadThreadChart(path).threads.size(), 1u);
    EXPECT_THROW(ReadThreadChart(PathText(folder.path() / "missing.csv")), ThreadChartError);
    // A folder path is refused as well as a missing file.
    EXPECT_THROW(ReadThreadChart(PathText(folder.path())), ThreadChartError);
    // Content that would parse as CSV is still refused, because ".txt" maps to no form.
    std::ofstream(PathFromText(PathText(folder.path() / "Mine.txt"))) << "X,1,Red,#FF0000\n";
    EXPECT_THROW(ReadThreadChart(PathText(folder.path() / "Mine.txt")), ThreadChartError);
}

TEST(AddThreadMatches, NamesTheChartThreadOfEachDesignColor) {
    const ThreadChart chart{
        "Mine", {{"Mine", "1", "Red", 0xFFFF0000u}, {"Mine", "2", "Blue", 0xFF0000FFu}}};
    // The design colours are given blue first, while the colour list below has red first.
    // AddThreadMatches must therefore pair entries by Orig_AColor, not by position.
    const ColorReplaceEntries matches = MatchChartThreads(
        {{0xFF0000F0u, 5, -1}, {0xFFF00000u, 9, -1}}, chart, ThreadMatching::Perceptual);
    StitchColorList colors(2);
    colors[0].Orig_AColor = 0xFFF00000u;
    colors[0].Stitch_AColor = 0xFFED171Fu;
    colors[1].Orig_AColor = 0xFF0000F0u;
    colors[1].Stitch_AColor = 0xFF0A55A3u;
    AddThreadMatches(colors, sffPES, &chart, matches);
    ASSERT_TRUE(colors[0].ownThread);
    EXPECT_EQ(colors[0].ownThread->number, "1");
    // The thread's deltaE compares the design colour with the chart colour, and machineDeltaE
    // compares it with the machine's stitch colour.
    EXPECT_NEAR(colors[0].ownThread->deltaE, DeltaE00(0xFFF00000u, 0xFFFF0000u), 1e-12);
    EXPECT_NEAR(colors[0].machineDeltaE, DeltaE00(0xFFF00000u, 0xFFED171Fu), 1e-12);
    ASSERT_TRUE(colors[1].ownThread);
    EXPECT_EQ(colors[1].ownThread->name, "Blue");

    // With another format, no chart and no matches, the earlier thread and its distance are
    // cleared.
    AddThreadMatches(colors, sffVP3, nullptr, {});
    EXPECT_FALSE(colors[0].ownThread);
    EXPECT_EQ(colors[0].machineDeltaE, 0.0);
}

}  // namespace
}  // namespace loomgate
