// The pictures in the PEC thumbnails, read back from the written PES file by our own bit
// reader and compared with pictures the test draws itself.
#include "core/writers/pec_thumbnails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/writers/pes_writer.h"
#include "support/color_lists.h"

namespace loomgate {
namespace {

using testsupport::ColorsWithIds;

constexpr int kW = 48;
constexpr int kH = 38;

// A 48 x 38 picture, one character per pixel: '#' set, '.' clear.
using Picture = std::vector<std::string>;

Picture Empty() { return Picture(kH, std::string(kW, '.')); }

// The frame with rounded corners every thumbnail keeps.
Picture Frame() {
    Picture p = Empty();
    for (int x = 4; x <= 43; ++x) p[1][x] = p[36][x] = '#';
    p[2][3] = p[2][44] = p[35][3] = p[35][44] = '#';
    p[3][2] = p[3][45] = p[34][2] = p[34][45] = '#';
    for (int y = 4; y <= 33; ++y) p[y][1] = p[y][46] = '#';
    return p;
}

void HLine(Picture& p, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) p[y][x] = '#';
}
void VLine(Picture& p, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) p[y][x] = '#';
}

// The thumbnails of a PES file: the last (blocks + 1) x 228 bytes before the 10-byte trailer,
// 6 bytes a row, the lowest bit of a byte its leftmost pixel.
std::vector<Picture> ReadThumbnails(const std::vector<std::uint8_t>& pes, std::size_t blocks) {
    constexpr std::size_t kSize = 6 * kH;
    const std::size_t count = blocks + 1;
    EXPECT_GE(pes.size(), 10 + count * kSize);
    std::size_t at = pes.size() - 10 - count * kSize;
    std::vector<Picture> pictures;
    for (std::size_t n = 0; n < count; ++n, at += kSize) {
        Picture p = Empty();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t byte = pes[at + static_cast<std::size_t>(y * 6 + x / 8)];
                if ((byte >> (x % 8)) & 1) p[y][x] = '#';
            }
        }
        pictures.push_back(p);
    }
    return pictures;
}

std::string Show(const Picture& p) {
    std::string text = "\n";
    for (const std::string& row : p) text += row + "\n";
    return text;
}

void ExpectPictures(const std::vector<Picture>& actual, const std::vector<Picture>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "thumbnail " << i << ": actual" << Show(actual[i])
                                          << "expected" << Show(expected[i]);
    }
}

// A 10 x 10 mm square sewn in one colour, its corners joined by a jump that is not drawn.
const std::vector<std::string> kSquare = {
    "Jump;-50;-50;",  "Stitch;100;0;", "Stitch;0;100;", "Stitch;-100;0;",
    "Stitch;0;-100;", "Trim;0;0;",     "Jump;100;100;", "End;"};

TEST(PecThumbnails, OneColorSquare) {
    const auto pes = WritePesFile(ParsePlan(kSquare), ColorsWithIds({5}), true);
    // 100 x 100 tenths into 40 x 30 pixels: 29 / 100 pixels a tenth, centred across.
    Picture square = Frame();
    HLine(square, 4, 9, 38);
    HLine(square, 33, 9, 38);
    VLine(square, 9, 4, 33);
    VLine(square, 38, 4, 33);
    ExpectPictures(ReadThumbnails(pes, 1), {square, square});
}

// Two horizontal lines 5 mm apart, one per colour, joined by a diagonal jump.
TEST(PecThumbnails, TwoColorsEachBlockAtTheSamePlace) {
    const std::vector<std::string> plan = {"Stitch;100;0;", "Trim;0;0;",     "Jump;-100;50;",
                                           "ColorChange;",  "Stitch;100;0;", "End;"};
    const auto pes = WritePesFile(ParsePlan(plan), ColorsWithIds({5, 9}), true);
    // 100 x 50 tenths: 39 / 100 pixels a tenth, the drawing 19.5 pixels high, centred down.
    Picture first = Frame(), second = Frame(), both = Frame();
    HLine(first, 9, 4, 43);
    HLine(second, 28, 4, 43);
    HLine(both, 9, 4, 43);
    HLine(both, 28, 4, 43);
    ExpectPictures(ReadThumbnails(pes, 2), {both, first, second});
}

// An X of two diagonals 2.9 mm long, one per colour: at one pixel a tenth, 45-degree lines.
TEST(PecThumbnails, DiagonalsInTwoColors) {
    const std::vector<std::string> plan = {"Stitch;29;29;", "Trim;0;0;",      "Jump;0;-29;",
                                           "ColorChange;",  "Stitch;-29;29;", "End;"};
    const auto pes = WritePesFile(ParsePlan(plan), ColorsWithIds({5, 9}), true);
    // 29 x 29 tenths: the height decides (29 / 29), centred across (5 columns in).
    Picture down = Frame(), up = Frame(), both = Frame();
    for (int i = 0; i <= 29; ++i) {
        down[4 + i][9 + i] = both[4 + i][9 + i] = '#';
        up[4 + i][38 - i] = both[4 + i][38 - i] = '#';
    }
    ExpectPictures(ReadThumbnails(pes, 2), {both, down, up});
}

TEST(PecThumbnails, EmptyFramesWithTheSettingOffOrNothingSewn) {
    const auto off = WritePesFile(ParsePlan(kSquare), ColorsWithIds({5}), false);
    ExpectPictures(ReadThumbnails(off, 1), {Frame(), Frame()});
    EXPECT_EQ(off, WritePesFile(ParsePlan(kSquare), ColorsWithIds({5})));
    const auto jumpsOnly =
        WritePesFile(ParsePlan({"Jump;10;10;", "ColorChange;", "Jump;5;0;", "End;"}),
                     ColorsWithIds({5, 6}), true);
    ExpectPictures(ReadThumbnails(jumpsOnly, 2), {Frame(), Frame(), Frame()});
    // The frame drawn by the test is the writer's blank thumbnail.
    std::vector<std::uint8_t> blank(PecBlankThumbnail().begin(), PecBlankThumbnail().end());
    blank.resize(blank.size() + 10);
    ExpectPictures(ReadThumbnails(blank, 0), {Frame()});
}

}  // namespace
}  // namespace loomgate
