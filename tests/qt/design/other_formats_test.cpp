// Opening patterns of other programs and pixel pictures through the one open-design step: the
// extension decides the reader, the design comes back counted, with the reader's notes.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "core/design/design_formats.h"
#include "qt/design/open_design.h"
#include "qt/design/pixel_picture.h"
#include "qt/util/file_io.h"
#include "support/oxs_writer.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

// Extension matching ignores letter case and uses only the last extension, so a.oxs.txt and a bare
// oxs are not design names. DesignFilePatterns lists every accepted extension.
TEST(DesignFormats, OneTableOfExtensions) {
    EXPECT_EQ(DesignFormatOf("a/rose.CSD"), DesignFormat::DesignFile);
    EXPECT_EQ(DesignFormatOf("rose.cscp"), DesignFormat::DesignFile);
    EXPECT_EQ(DesignFormatOf("rose.Xml"), DesignFormat::XmlWrapped);
    EXPECT_EQ(DesignFormatOf("rose.OXS"), DesignFormat::Oxs);
    for (const char* picture : {"a.png", "a.GIF", "a.bmp"})
        EXPECT_EQ(DesignFormatOf(picture), DesignFormat::PixelPicture) << picture;
    for (const char* other : {"a.pes", "a.oxs.txt", "oxs", "a.jpg"})
        EXPECT_FALSE(IsDesignFileName(other)) << other;
    EXPECT_EQ(DesignFilePatterns(), "*.csd *.pad *.csc *.cscp *.xml *.oxs *.png *.gif *.bmp");
    EXPECT_EQ(DesignFormatOfExtension(".PaD"), DesignFormat::DesignFile);
    // DesignFormatOfExtension needs the leading dot: csd alone and an empty string both give None.
    EXPECT_EQ(DesignFormatOfExtension("csd"), DesignFormat::None);
    EXPECT_EQ(DesignFormatOfExtension(""), DesignFormat::None);
    EXPECT_EQ(DesignExtensionsText(DesignFormat::DesignFile), ".csd, .pad, .csc or .cscp");
    EXPECT_EQ(DesignExtensionsText(DesignFormat::Oxs), ".oxs");
    EXPECT_EQ(DesignExtensionsText(DesignFormat::PixelPicture), ".png, .gif or .bmp");
}

// Each test gets its own temporary folder.
class OtherFormats : public ::testing::Test {
  protected:
    testsupport::TempFolder folder_{"loomgate_formats"};
};

// An OXS pattern opens where it lies, with the reader's note in opened.notes, and nothing is
// unpacked beside it, unlike XML.
TEST_F(OtherFormats, OxsOpensWithItsNotes) {
    const std::string document = testsupport::MakeRoseOxsDocument();
    const fs::path path = folder_.path() / "rose.oxs";
    std::ofstream(path, std::ios::binary) << document;
    const OpenedDesign opened = OpenDesign(path);
    EXPECT_EQ(opened.path, path);
    EXPECT_EQ(opened.model.Title, "Rose");
    EXPECT_EQ(opened.design.usedColors, 2);
    ASSERT_EQ(opened.colors.size(), 2u);
    EXPECT_EQ(opened.model.Colors.find(0xFF000000u)->colorCount, 6);
    EXPECT_EQ(opened.notes, std::vector<std::string>{"1 bead is added by hand"});
    // Nothing is written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

struct PictureCase {
    const char* name;
    const char* format;
};

class PixelPictures : public OtherFormats, public ::testing::WithParamInterface<PictureCase> {};

// A 30 by 20 picture leaves each pixel whose (x + y) is divisible by 3 transparent and colours the
// rest from x % 5 and y % 4, 20 colours in all. Pixel (1, 0) gets qRgb(10, 200, 0), which opens as
// 0xFF0AC800 named #0AC800.
TEST_P(PixelPictures, OpenAsOneCellPerPixel) {
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            if ((x + y) % 3 != 0) image.setPixel(x, y, qRgb(10 * (x % 5), 200, 7 * (y % 4)));
        }
    }
    // Only PNG keeps alpha here; the BMP run expects its transparent pixels to become a 21st
    // colour.
    const bool alpha = std::string(GetParam().format) == "png";
    const fs::path path = folder_.path() / (std::string("art.") + GetParam().format);
    ASSERT_TRUE(image.save(FromFsPath(path), GetParam().format));
    const OpenedDesign opened = OpenDesign(path);
    EXPECT_EQ(opened.design.width, 30);
    EXPECT_EQ(opened.design.height, 20);
    EXPECT_EQ(opened.design.designGrid, 2.5);
    // A format without alpha stores transparent pixels as black, a colour of its own.
    EXPECT_EQ(opened.design.usedColors, alpha ? 20 : 21);
    // Pixel (0, 0) is transparent, and it becomes an empty cell, -1, only when alpha survives.
    EXPECT_EQ(opened.design.Pixels.at(0, 0) == -1, alpha);
    const TColorInfo* c = opened.design.colorOf(opened.design.Pixels.at(1, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->matchColor, 0xFF0AC800u);
    EXPECT_EQ(c->colorName, "#0AC800");
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelPictures,
                         ::testing::Values(PictureCase{"Png", "png"}, PictureCase{"Bmp", "bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with a picture extension but no picture data must throw DesignReadError. rfind at
// position 0 checks that the message starts with kCannotReadPictureText, a space and a quote.
TEST_F(OtherFormats, PictureThatIsNoPictureIsRefused) {
    const fs::path path = folder_.path() / "broken.png";
    std::ofstream(path, std::ios::binary) << "not a picture";
    try {
        OpenDesign(path);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const DesignReadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string(kCannotReadPictureText) + " \"", 0), 0u)
            << e.what();
    }
}

}  // namespace
}  // namespace loomgate
