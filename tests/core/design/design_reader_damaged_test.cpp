// Short and damaged design files: reading past the end, element lists that stop at the end,
// and the files the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/design/design_reader.h"
#include "hand_bytes.h"
#include "support/design_compare.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace loomgate {
namespace {

using handbytes::Bytes;
using handbytes::Prologue;

std::string ReadError(const std::vector<std::uint8_t>& bytes) {
    TStitch model;
    DesignPictures pictures;
    try {
        ReadDesignBytes(bytes, model, pictures);
    } catch (const DesignReadError& e) {
        return e.what();
    }
    return "";
}

std::string At(const Bytes& b) { return std::to_string(b.size()); }

struct DamagedCase {
    const char* name;
    Bytes bytes;
    std::string message;
};

std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases;
    {
        Bytes b;
        b.u32(0).header("FILE", 1).header("MAIN", 10);
        const std::string at = At(b);
        b.i32(-1);
        cases.push_back({"NegativeTextLength", b,
                         "Damaged design file: negative text length -1 at byte " + at});
    }
    {
        Bytes b;
        b.u32(0).header("FILE", 1).header("MAIN", 10);
        const std::string at = At(b);
        b.i32(10001);
        cases.push_back(
            {"TextTooLong", b,
             "Damaged design file: text length 10001 at byte " + at + " is above 10000"});
    }
    cases.push_back(
        {"NegativeWidth", Prologue(10, -3, 1), "Damaged design file: negative width -3"});
    cases.push_back(
        {"NegativeHeight", Prologue(10, 1, -1), "Damaged design file: negative height -1"});
    cases.push_back({"WidthTooLarge", Prologue(10, 65537, 0),
                     "Damaged design file: width 65537 is above 65536"});
    cases.push_back({"HeightTooLarge", Prologue(0, 1, 70000),
                     "Damaged design file: height 70000 is above 65536"});
    cases.push_back({"TooManyCells", Prologue(10, 2049, 2048),
                     "Damaged design file: 2049 x 2048 cells are above 4194304"});
    cases.push_back({"NegativeGhostSide", Prologue(10, 1, 1, 1, -1, 5),
                     "Damaged design file: negative ghost picture size -1 x 5"});
    cases.push_back({"GhostTooLarge", Prologue(8, 1, 1, 1, 3000, 3000),
                     "Damaged design file: ghost picture of 3000 x 3000 pixels is above 4194304"});

    auto colors = [] { return Prologue(10, 1, 1).header("COLS", 1); };
    {
        Bytes b = colors();
        const std::string at = At(b);
        b.i32(-1);
        cases.push_back({"NegativeColorCount", b,
                         "Damaged design file: negative color count -1 at byte " + at});
    }
    auto cells = [&] { return colors().i32(0).header("PIXS", 1).u32(0).header("BACK", 1); };
    {
        Bytes b = cells();
        const std::string at = At(b);
        b.i32(-2);
        cases.push_back({"NegativeBackStitchCount", b,
                         "Damaged design file: negative back stitch count -2 at byte " + at});
    }
    auto title = [&] {
        return cells().i32(0).header("QUAR", 1).u32(0).u32(0).u32(0).u32(0).header("TITL", 1).str(
            "t");
    };
    {
        Bytes b = title();
        const std::string at = At(b);
        b.i32(-3);
        cases.push_back({"NegativeCommentCount", b,
                         "Damaged design file: negative comment count -3 at byte " + at});
    }
    {
        Bytes b = title().i32(1).i32(-4);
        cases.push_back({"NegativeCommentLength", b,
                         "Damaged design file: negative text length -4 at byte " +
                             std::to_string(b.size() - 4)});
    }
    auto knots = [&] { return title().i32(0).header("KNOT", 1); };
    {
        Bytes b = knots();
        const std::string at = At(b);
        b.i32(-5);
        cases.push_back({"NegativeKnotCount", b,
                         "Damaged design file: negative French knot count -5 at byte " + at});
    }
    auto rhodes = [&] { return knots().i32(0).header("RHOD", 1); };
    {
        Bytes b = rhodes();
        const std::string at = At(b);
        b.i32(-6);
        cases.push_back({"NegativeRhodesCount", b,
                         "Damaged design file: negative Rhodes stitch count -6 at byte " + at});
    }
    {
        Bytes b = rhodes().i32(2).i32(1).i32(1).rgb(1, 2, 3);
        const std::string at = At(b);
        b.i32(-2147483647 - 1);
        cases.push_back(
            {"NegativeSegmentCount", b,
             "Damaged design file: negative Rhodes segment count -2147483648 at byte " + at});
    }
    return cases;
}

class DamagedDesignFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDesignFile, IsRefusedWithAMessageNamingTheProblem) {
    const DamagedCase& c = GetParam();
    TStitch model;
    model.Title = "before";
    DesignPictures pictures{{1, 1, {7}}, {}};
    try {
        ReadDesignBytes(c.bytes.data, model, pictures);
        FAIL() << "the file was accepted";
    } catch (const DesignReadError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(model.Title, "before");
    EXPECT_TRUE(model.comment.empty());
    EXPECT_EQ(pictures.OriginalDownsizedBitmap, (DesignPicture{1, 1, {7}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDesignFile, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignFileLimits, ValuesAtTheLimitsAreAccepted) {
    // 65536 x 64 cells is exactly the limit; the missing cells read as colour index 0.
    TStitch model;
    DesignPictures pictures;
    const cscFile big = ReadDesignBytes(Prologue(0, 65536, 64).data, model, pictures);
    EXPECT_EQ(big.Pixels.size(), 4194304u);
    EXPECT_EQ(big.Pixels.at(65535, 63), 0);
    // A ghost picture that is not available is not checked.
    EXPECT_EQ(ReadError(Prologue(10, 1, 1, 0, -1, -1).data), "");
    // A text of 10000 bytes.
    cscFile d = testsupport::MakeEmptyDesign(1, 1);
    d.Description = std::string(10000, 'x');
    const cscFile read = ReadDesignBytes(testsupport::WriteDesignBytes(d), model, pictures);
    EXPECT_EQ(read.Description.size(), 10000u);
}

TEST(ShortDesignFile, EmptyFileOpensAsAnEmptyVersion0Design) {
    TStitch model;
    DesignPictures pictures;
    const cscFile d = ReadDesignBytes({}, model, pictures);
    EXPECT_EQ(d.MainBlockHeader.version, 0);
    EXPECT_EQ(d.width, 0);
    EXPECT_TRUE(d.Colors.empty());
    EXPECT_EQ(d.SaveDateTime, "30.12.1899 00:00:00");
}

TEST(ShortDesignFile, EndingInsideTheColorsKeepsTheColorsReadSoFar) {
    const cscFile full = testsupport::MakeRandomDesign(11, 4, 3, 5);
    const auto bytes = testsupport::WriteDesignBytes(full);
    TStitch model;
    DesignPictures pictures;
    // The third colour's record starts where the shortest prefix holding three colours ends.
    std::size_t thirdColorStart = 0;
    for (std::size_t n = 1; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
        if (ReadDesignBytes(prefix, model, pictures).Colors.size() == 3) {
            thirdColorStart = n - 1;
            break;
        }
    }
    ASSERT_GT(thirdColorStart, 0u);
    // Keep the name's length and two bytes of the name.
    const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + thirdColorStart + 6);
    const cscFile d = ReadDesignBytes(prefix, model, pictures);
    ASSERT_EQ(d.Colors.size(), 3u);
    EXPECT_EQ(d.Colors.at(0), full.Colors.at(0));
    EXPECT_EQ(d.Colors.at(1), full.Colors.at(1));
    EXPECT_EQ(d.Colors.at(2).colorName.size(), full.Colors.at(2).colorName.size());
    EXPECT_EQ(d.Colors.at(2).charID, 0);  // past the end
    EXPECT_EQ(d.Pixels.size(), 12u);
    for (auto v : d.Pixels.values()) EXPECT_EQ(v, 0);  // cells past the end: colour index 0
    for (auto v : d.QuarterStitchesPixels.values()) EXPECT_EQ(v, 0);
    EXPECT_TRUE(d.BackStitches.empty());
    EXPECT_TRUE(d.frenchKnots.empty());
    EXPECT_TRUE(d.Rhodes.empty());
    EXPECT_EQ(d.PixelsBlockHeader, TBlockHeader{});
}

// Every element list read from a prefix is a prefix of the full list, except that its last
// element may be cut short.
template <typename T>
void ExpectListPrefix(const std::vector<T>& part, const std::vector<T>& full, std::size_t n,
                      const char* what) {
    ASSERT_LE(part.size(), full.size()) << what << " at " << n;
    for (std::size_t i = 0; i + 1 < part.size(); ++i) {
        EXPECT_EQ(part[i], full[i]) << what << " " << i << " at " << n;
    }
}

TEST(ShortDesignFile, EveryTruncationOpensOrFailsCleanly) {
    testsupport::RandomDesignOptions options;
    options.backStitches = 4;
    options.frenchKnots = 3;
    options.rhodes = 2;
    cscFile full = testsupport::MakeRandomDesign(5, 3, 2, 3, options);
    full.origPictureAvailable = 1;
    full.ghostPictureAvailable = 1;
    full.ghostPictureWidth = 2;
    full.ghostPictureHeight = 1;
    testsupport::DesignFileExtras extras;
    extras.title = "Title";
    extras.comments = {"a", "bc"};
    extras.pictures.OriginalDownsizedBitmap = {3, 2, {1, 2, 3, 4, 5, 6}};
    extras.pictures.GhostBitmap = {2, 1, {7, 8}};
    const auto bytes = testsupport::WriteDesignBytes(full, extras);

    int opened = 0;
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
        TStitch model;
        DesignPictures pictures;
        cscFile d;
        try {
            d = ReadDesignBytes(prefix, model, pictures);
        } catch (const DesignReadError&) {
            continue;  // a length cut in half can read as an absurd one
        }
        ++opened;
        ASSERT_EQ(d.Pixels.size(), static_cast<std::size_t>(d.width) * d.height) << n;
        ASSERT_LE(d.Colors.size(), full.Colors.size()) << n;
        for (const auto& [k, c] : d.Colors) EXPECT_EQ(c.orderID, k) << n;
        ExpectListPrefix(d.BackStitches, full.BackStitches, n, "back stitch");
        ExpectListPrefix(d.frenchKnots, full.frenchKnots, n, "knot");
        ExpectListPrefix(d.Rhodes, full.Rhodes, n, "Rhodes");
        ExpectListPrefix(model.comment, extras.comments, n, "comment");
        if (n == bytes.size()) {
            EXPECT_EQ(testsupport::DescribeDesignDifference(d, full), "");
            EXPECT_EQ(pictures.GhostBitmap, extras.pictures.GhostBitmap);
        }
    }
    EXPECT_GT(opened, static_cast<int>(bytes.size()) / 2);
}

TEST(CorruptDesignFile, RandomCorruptionOpensOrFailsCleanly) {
    const auto original = testsupport::MakeFlowerSampleBytes();
    std::mt19937 rnd(2024);  // only the raw engine output, which is the same everywhere
    for (int round = 0; round < 300; ++round) {
        auto bytes = original;
        const int flips = 1 + static_cast<int>(rnd() % 8);
        for (int i = 0; i < flips; ++i) {
            // Favour the header and the first blocks, where lengths and counts live.
            const std::size_t limit = round % 2 == 0 ? 600 : bytes.size();
            bytes[rnd() % limit] = static_cast<std::uint8_t>(rnd());
        }
        bytes.resize(bytes.size() - rnd() % 64);
        TStitch model;
        DesignPictures pictures;
        try {
            const cscFile d = ReadDesignBytes(bytes, model, pictures);
            ASSERT_EQ(d.Pixels.size(), static_cast<std::size_t>(d.width) * d.height);
        } catch (const DesignReadError&) {}
    }
}

class DesignFilePath : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("loomgate-reader-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(DesignFilePath, ReadsTheFileAndReportsMissingOnes) {
    const auto path = dir_ / "flower.csd";
    testsupport::WriteDesignFile(path, testsupport::MakeFlowerDesign(),
                                 testsupport::MakeFlowerExtras());
    TStitch model;
    DesignPictures pictures;
    const cscFile d = ReadDesignFile(path, model, pictures);
    EXPECT_EQ(testsupport::DescribeDesignDifference(d, testsupport::MakeFlowerDesign()), "");
    EXPECT_EQ(model.Title, "Flower");

    for (const auto& bad : {dir_ / "missing.csd", dir_}) {
        try {
            ReadDesignFile(bad, model, pictures);
            ADD_FAILURE() << bad;
        } catch (const DesignReadError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open the design file \"" + bad.string() + "\"");
        }
    }
}

}  // namespace
}  // namespace loomgate
