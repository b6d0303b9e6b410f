// Patterns from pixel pictures: one cell per pixel, one thread per colour, at most 256 colours.
#include "core/design/pixel_design.h"

#include <gtest/gtest.h>

#include "support/expect_throw.h"

namespace loomgate {
namespace {

// A width x height picture whose pixel (x, y) has colour number n = (x + y * width) % colors,
// the value n * 0x000103, with the top-left pixel transparent.
std::vector<TAlphaColor> Picture(std::int32_t width, std::int32_t height, std::int32_t colors) {
    std::vector<TAlphaColor> pixels;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto n = static_cast<std::uint32_t>((x + y * width) % colors);
            pixels.push_back(0xFF000000u | n * 0x000103u);
        }
    }
    pixels[0] = 0x00FFFFFFu;
    return pixels;
}

TEST(PixelDesign, OneCellPerPixelOneThreadPerColor) {
    const cscFile d = DesignFromPixels(300, 200, Picture(300, 200, 40));
    EXPECT_EQ(d.width, 300);
    EXPECT_EQ(d.height, 200);
    EXPECT_EQ(d.designGrid, 2.5);
    EXPECT_EQ(d.bg, 0x00FFFFFF);
    ASSERT_EQ(d.Colors.size(), 40u);
    EXPECT_EQ(d.Pixels.at(0, 0), -1);  // transparent: no stitch
    // Colours in the order of first use: colour number 0 (transparent at (0, 0)) comes last.
    EXPECT_EQ(d.Pixels.at(1, 0), 0);
    EXPECT_EQ(d.Pixels.at(2, 0), 1);
    EXPECT_EQ(d.Pixels.at(40, 0), 39);
    const TColorInfo& second = d.Colors.at(1);
    EXPECT_EQ(second.matchColor, 0xFF000206u);
    EXPECT_EQ(second.colorName, "#000206");
    EXPECT_EQ(second.colorID, "000206");
    EXPECT_EQ(second.orderID, 1);
    EXPECT_EQ(d.colorOf(d.Pixels.at(299, 199))->matchColor,
              0xFF000000u | ((299 + 199 * 300) % 40) * 0x000103u);
}

TEST(PixelDesign, HalfTransparentPixelsAreStitchedInTheirColor) {
    const cscFile d = DesignFromPixels(2, 1, {0x80102030u, 0xFF102030u});
    ASSERT_EQ(d.Colors.size(), 1u);
    EXPECT_EQ(d.Pixels.at(0, 0), 0);
    EXPECT_EQ(d.Pixels.at(1, 0), 0);
}

TEST(PixelDesign, MoreThan256ColorsAreRefusedWithTheirCount) {
    EXPECT_THROW_MESSAGE(DesignFromPixels(300, 200, Picture(300, 200, 400)), DesignReadError,
                         "The picture has 400 colors, at most 256 can become thread colors");
    // 256 are fine.
    EXPECT_EQ(DesignFromPixels(300, 200, Picture(300, 200, 256)).Colors.size(), 256u);
}

TEST(PixelDesign, SizeIsBounded) {
    EXPECT_THROW_MESSAGE(CheckPixelPictureSize(4000, 4000), DesignReadError,
                         "The picture is too large: 4000 x 4000 pixels, at most 4194304 pixels");
    EXPECT_THROW_MESSAGE(CheckPixelPictureSize(70000, 1), DesignReadError,
                         "The picture is too large: 70000 x 1 pixels, at most 4194304 pixels");
}

}  // namespace
}  // namespace loomgate
