// Short and damaged design files: reading past the end, element lists that stop at the end,
// and the files the reader refuses.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "core/design/design_reader.h"
#include "hand_bytes.h"
#include "support/design_compare.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/expect_throw.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

using handbytes::Bytes;
using handbytes::Prologue;

// Reads the bytes into a throwaway model and pictures and returns the DesignReadError message, or
// an empty string when the read succeeds; any other exception type is not caught here and so fails
// the calling test.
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

// Gives the offset at which the next value written to b will start, as decimal text; each case
// takes it just before writing the bad field, so the expected message names that field's position.
std::string At(const Bytes& b) { return std::to_string(b.size()); }

// One refused file: its name becomes the test instance's name, so it must be a valid identifier;
// the bytes are read whole, and the message must match exactly.
struct DamagedCase {
    const char* name;
    Bytes bytes;
    std::string message;
};

// Each case writes a valid file up to the field under test and then one bad value as its last
// bytes. The builders colors, cells, title, knots and rhodes each extend the one before with a
// zero count, so a later case passes every earlier block.
std::vector<DamagedCase> DamagedCases() {
    std::vector<DamagedCase> cases;
    {
        Bytes b;
        // A leading zero u32 and the FILE and MAIN headers; the next i32 is taken as a text
        // length, so the -1 is reported at the offset captured just before it.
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
        // 10001 is one above the 10000-byte text limit; ValuesAtTheLimitsAreAccepted shows that
        // exactly 10000 bytes is read.
        b.i32(10001);
        cases.push_back(
            {"TextTooLong", b,
             "Damaged design file: text length 10001 at byte " + at + " is above 10000"});
    }
    // Prologue takes the version, width and height; these three cases check the sign and size of
    // each side on its own.
    cases.push_back(
        {"NegativeWidth", Prologue(10, -3, 1), "Damaged design file: negative width -3"});
    cases.push_back(
        {"NegativeHeight", Prologue(10, 1, -1), "Damaged design file: negative height -1"});
    cases.push_back({"WidthTooLarge", Prologue(10, 65537, 0),
                     "Damaged design file: width 65537 is above 65536"});
    // Version 0 with height 70000, so the height limit holds at the oldest version too.
    cases.push_back({"HeightTooLarge", Prologue(0, 1, 70000),
                     "Damaged design file: height 70000 is above 65536"});
    // 2049 x 2048 = 4196352, just above 4194304 = 2048 x 2048. Each side is below 65536 on its
    // own, so only the cell-count check refuses this file.
    cases.push_back({"TooManyCells", Prologue(10, 2049, 2048),
                     "Damaged design file: 2049 x 2048 cells are above 4194304"});
    // The three extra Prologue values are the ghost availability flag and the ghost picture's
    // width and height; with the flag set to 1, a negative side is refused.
    cases.push_back({"NegativeGhostSide", Prologue(10, 1, 1, 1, -1, 5),
                     "Damaged design file: negative ghost picture size -1 x 5"});
    // 3000 x 3000 = 9000000 pixels, above the same 4194304 limit that applies to cells.
    cases.push_back({"GhostTooLarge", Prologue(8, 1, 1, 1, 3000, 3000),
                     "Damaged design file: ghost picture of 3000 x 3000 pixels is above 4194304"});

    // A 1 x 1 version-10 prologue and the COLS header, so the next i32 is read as the colour
    // count.
    auto colors = [] { return Prologue(10, 1, 1).header("COLS", 1); };
    {
        Bytes b = colors();
        const std::string at = At(b);
        b.i32(-1);
        cases.push_back({"NegativeColorCount", b,
                         "Damaged design file: negative color count -1 at byte " + at});
    }
    // Zero colours, then the single cell of the 1 x 1 design, then the BACK header; the next i32
    // is the back stitch count.
    auto cells = [&] { return colors().i32(0).header("PIXS", 1).u32(0).header("BACK", 1); };
    {
        Bytes b = cells();
        const std::string at = At(b);
        b.i32(-2);
        cases.push_back({"NegativeBackStitchCount", b,
                         "Damaged design file: negative back stitch count -2 at byte " + at});
    }
    auto title = [&] {
        // Four quarter-stitch positions for the 1 x 1 design, then the TITL header and the title
        // "t"; the next i32 is the comment count.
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
        // One comment announced, with a length of -4; the bad length is the last four bytes, so
        // its offset is b.size() - 4.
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
        // Two Rhodes stitches announced; the first gets two i32 values and an RGB colour before
        // its segment count. INT32_MIN is written as -2147483647 - 1 because the literal
        // 2147483648 does not fit an int.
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

// Besides throwing the named message, a refused read must leave the model and the pictures exactly
// as they were before the call.
TEST_P(DamagedDesignFile, IsRefusedWithAMessageNamingTheProblem) {
    const DamagedCase& c = GetParam();
    TStitch model;
    model.Title = "before";
    DesignPictures pictures{{1, 1, {7}}, {}};
    EXPECT_THROW_MESSAGE(ReadDesignBytes(c.bytes.data, model, pictures), DesignReadError,
                         c.message);
    EXPECT_EQ(model.Title, "before");
    EXPECT_TRUE(model.comment.empty());
    EXPECT_EQ(pictures.OriginalDownsizedBitmap, (DesignPicture{1, 1, {7}}));
}

// The naming lambda makes each instance's name the case's name, so a failure shows which file was
// refused wrongly.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedDesignFile, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignFileLimits, ValuesAtTheLimitsAreAccepted) {
    // 65536 x 64 cells is exactly the limit.
    TStitch model;
    DesignPictures pictures;
    // 65536 x 64 = 4194304 cells, which meets both the width limit and the cell-count limit
    // exactly; a version below 9 needs the CHAR block with an empty text before COLS.
    Bytes limit = Prologue(0, 65536, 64).header("CHAR", 1).str("").header("COLS", 1).i32(0);
    limit.header("PIXS", 1);
    // Four zero bytes per cell; the file ends right after the cell block, which version 0 accepts
    // because it reads no later block.
    limit.data.resize(limit.size() + 4 * 4194304, 0);
    // The first of the last cell's four bytes; reading it back as 7 shows the cells are read
    // little-endian.
    limit.data[limit.size() - 4] = 0x07;  // the last cell, read from the file
    const cscFile big = ReadDesignBytes(limit.data, model, pictures);
    EXPECT_EQ(big.Pixels.size(), 4194304u);
    EXPECT_EQ(big.Pixels.at(65535, 63), 7);
    EXPECT_EQ(big.Pixels.at(65534, 63), 0);
    // A ghost picture that is not available is not checked.
    EXPECT_EQ(ReadError(Prologue(10, 1, 1, 0, -1, -1)
                            .header("COLS", 1)
                            .i32(0)
                            .header("PIXS", 1)
                            .u32(0)
                            .header("BACK", 1)
                            .i32(0)
                            .header("QUAR", 1)
                            .u32(0)
                            .u32(0)
                            .u32(0)
                            .u32(0)
                            .data),
              "");
    // A text of 10000 bytes.
    cscFile d = testsupport::MakeEmptyDesign(1, 1);
    // Exactly the 10000-byte text limit; the support writer stores it and the reader must return
    // it whole.
    d.Description = std::string(10000, 'x');
    const cscFile read = ReadDesignBytes(testsupport::WriteDesignBytes(d), model, pictures);
    EXPECT_EQ(read.Description.size(), 10000u);
}

// A hand-made 2 x 1 design of version v without colours or stitches, and where its cell block
// and (from version 4) its quarter stitch block end.
struct ShortFile {
    Bytes bytes;
    // The offset just after the two cell values.
    std::size_t cellsEnd = 0;
    // Left at 0 below version 4, where no quarter stitch block is written.
    std::size_t quartersEnd = 0;
};

// The blocks follow the version: CHAR below 9, BACK from 3, QUAR from 4 with 8 positions for the 2
// x 1 design's 4 x 2 half-cell lattice, TITL with an empty title and no comments from 5, KNOT from
// 6, and RHOD always.
ShortFile MakeShortFile(std::uint8_t v) {
    ShortFile f;
    Bytes& b = f.bytes;
    b = handbytes::Prologue(v, 2, 1);
    if (v < 9) b.header("CHAR", 1).str("");
    b.header("COLS", 1).i32(0);
    b.header("PIXS", 1).u32(0xFFFF).u32(0xFFFF);
    f.cellsEnd = b.size();
    if (v >= 3) b.header("BACK", 1).i32(0);
    if (v >= 4) {
        b.header("QUAR", 1);
        for (int i = 0; i < 8; ++i) b.u32(0xFFFF);
        f.quartersEnd = b.size();
    }
    if (v >= 5) b.header("TITL", 1).str("").i32(0);
    if (v >= 6) b.header("KNOT", 1).i32(0);
    b.header("RHOD", 1).i32(0);
    return f;
}

TEST(ShortDesignFile, EndingBeforeTheCellsOrQuarterStitchesEndIsDamaged) {
    const std::string cells = "Damaged design file: the file ends at byte ";
    const struct {
        const char* name;
        std::uint8_t version;
        // Where the file is cut: the end of the cells or quarter positions plus this.
        bool atQuarters;
        std::ptrdiff_t plus;
        const char* block;  // the block named in the message; empty: the file opens
    } cases[] = {
        {"v3 inside the cells", 3, false, -1, "cell block"},
        {"v3 right after the cells, no back stitch list", 3, false, 0, ""},
        {"v10 inside the cells", 10, false, -4, "cell block"},
        {"v10 right after the cells", 10, false, 0, "quarter stitch block"},
        {"v10 inside the quarter positions", 10, true, -1, "quarter stitch block"},
        {"v10 right after the quarter positions", 10, true, 0, ""},
        {"v4 right after the quarter positions", 4, true, 0, ""},
        {"v10 inside the knot list", 10, true, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShortFile f = MakeShortFile(c.version);
        const std::size_t end = c.atQuarters ? f.quartersEnd : f.cellsEnd;
        // The sum is taken in signed arithmetic so that a negative plus cuts inside the block.
        const auto cut = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + c.plus);
        ASSERT_LE(cut, f.bytes.size());
        const std::vector<std::uint8_t> prefix(f.bytes.data.begin(), f.bytes.data.begin() + cut);
        const std::string block = c.block;
        // The message names the end of the block the cut falls in.
        const std::size_t blockEnd = block == "cell block" ? f.cellsEnd : f.quartersEnd;
        // A cut inside the cells or quarter positions is refused. A version 10 file cut right
        // after its cells is also refused, because the quarter block is still due. The cuts right
        // after the quarter positions, right after a version 3 file's cells, and inside the knot
        // list all open.
        EXPECT_EQ(ReadError(prefix), block.empty() ? ""
                                                   : cells + std::to_string(cut) +
                                                         ", before the end of its " + block +
                                                         " at byte " + std::to_string(blockEnd));
    }
    EXPECT_EQ(ReadError({}), "Damaged design file: the file is empty");
    // The uncut version-10 file opens without error.
    EXPECT_EQ(ReadError(MakeShortFile(10).bytes.data), "");
}

// Every element list read from a prefix is a prefix of the full list, except that its last
// element may be cut short.
template <typename T>
void ExpectListPrefix(const std::vector<T>& part, const std::vector<T>& full, std::size_t n,
                      const char* what) {
    ASSERT_LE(part.size(), full.size()) << what << " at " << n;
    // The last element read may be cut short, so only the size bound above applies to it.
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

    // The quarter positions of the 3 x 2 design end where its shortest readable prefix ends.
    std::size_t quartersEnd = 0;
    const std::string cutOff = "Damaged design file: the file ends at byte ";
    // The shortest prefix that opens marks where the quarter positions end; every shorter prefix
    // must fail.
    for (std::size_t n = 1; n <= bytes.size() && quartersEnd == 0; ++n) {
        if (ReadError({bytes.begin(), bytes.begin() + n}).empty()) quartersEnd = n;
    }
    // The 3 x 2 design stores 6 cells and 24 quarter positions of 4 bytes each, so the readable
    // prefix must be longer than both together.
    ASSERT_GT(quartersEnd, 6u * 4u + 24u * 4u);
    int opened = 0;
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
        TStitch model;
        DesignPictures pictures;
        cscFile d;
        try {
            d = ReadDesignBytes(prefix, model, pictures);
        } catch (const DesignReadError& e) {
            if (n == 0) {
                EXPECT_STREQ(e.what(), "Damaged design file: the file is empty");
            } else if (n < quartersEnd) {
                // Before the quarter positions end, every refusal must be the cut-off message;
                // past them, any DesignReadError is tolerated.
                EXPECT_EQ(std::string(e.what()).rfind(cutOff, 0), 0u) << n << ": " << e.what();
            }
            continue;  // past the quarter positions, a length cut in half can read as absurd
        }
        EXPECT_GE(n, quartersEnd);
        ++opened;
        // Whatever opens keeps one cell per position, and each colour is keyed by its orderID.
        ASSERT_EQ(d.Pixels.size(), static_cast<std::size_t>(d.width) * d.height) << n;
        ASSERT_LE(d.Colors.size(), full.Colors.size()) << n;
        for (const auto& [k, c] : d.Colors) EXPECT_EQ(c.orderID, k) << n;
        ExpectListPrefix(d.BackStitches, full.BackStitches, n, "back stitch");
        ExpectListPrefix(d.frenchKnots, full.frenchKnots, n, "knot");
        ExpectListPrefix(d.Rhodes, full.Rhodes, n, "Rhodes");
        ExpectListPrefix(model.comment, extras.comments, n, "comment");
        // Only the full byte string must read back the whole design and the ghost bitmap.
        if (n == bytes.size()) {
            EXPECT_EQ(testsupport::DescribeDesignDifference(d, full), "");
            EXPECT_EQ(pictures.GhostBitmap, extras.pictures.GhostBitmap);
        }
    }
    // More than half of the prefixes past the quarter positions must open.
    EXPECT_GT(opened, static_cast<int>(bytes.size() - quartersEnd) / 2);
}

TEST(CorruptDesignFile, RandomCorruptionOpensOrFailsCleanly) {
    const auto original = testsupport::MakeFlowerSampleBytes();
    // The raw std::mt19937 sequence is fixed by the C++ standard, while its distributions are not,
    // so using rnd() directly repeats the same rounds on every platform.
    std::mt19937 rnd(2024);  // only the raw engine output, which is the same everywhere
    for (int round = 0; round < 300; ++round) {
        auto bytes = original;
        // 1 to 8 overwritten bytes per round, in the first 600 bytes on even rounds; then up to 63
        // bytes are cut from the end.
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
            // A corrupted read may throw a DesignReadError or open, but a design that opens must
            // have width x height cells.
            ASSERT_EQ(d.Pixels.size(), static_cast<std::size_t>(d.width) * d.height);
        } catch (const DesignReadError&) {}
    }
}

class DesignFilePath : public ::testing::Test {
  protected:
    testsupport::TempFolder tempFolder_{"loomgate-reader"};
    // Declared after tempFolder_, so it is initialised once the folder exists.
    const std::filesystem::path dir_ = tempFolder_.path();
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

    // Too large: refused from its size, before a byte is read (the file is sparse).
    const auto large = dir_ / "large.csd";
    // Creates a one-byte file and then extends it to one byte over kMaxDesignFileBytes; the size
    // check alone must refuse it.
    std::ofstream(large).put('x');
    std::filesystem::resize_file(large, kMaxDesignFileBytes + 1);
    EXPECT_THROW_MESSAGE(ReadDesignFile(large, model, pictures), DesignReadError,
                         "The design file is too large: 268435457 bytes, at most 268435456");
    EXPECT_EQ(model.Title, "Flower");  // unchanged

    // A missing path and a directory are both refused, with the system's text for ENOENT or EISDIR
    // after the quoted path.
    for (const auto& bad : {dir_ / "missing.csd", dir_}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW_MESSAGE(ReadDesignFile(bad, model, pictures), DesignReadError,
                             "Cannot open the design file \"" + bad.string() + "\": " +
                                 std::generic_category().message(bad == dir_ ? EISDIR : ENOENT));
    }

#if !defined(_WIN32)
    // A named pipe (no writer: opening it for reading would wait for good) and a device that
    // never ends are refused before anything is read.
    const auto pipe = dir_ / "pipe.csd";
    // Creates a FIFO with owner read/write permission; it and /dev/zero must be refused as not
    // regular files.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& bad : {pipe, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW_MESSAGE(
            ReadDesignFile(bad, model, pictures), DesignReadError,
            "Cannot open the design file \"" + bad.string() + "\": not a regular file");
    }
#endif
}

}  // namespace
}  // namespace loomgate
