/*
 * Opens one design two ways, as a design file and as an XML wrapper carrying the same bytes in
 * base64. It checks the model, counts and colour order that come back, and which files end up on
 * disk. SetUp writes a 3 by 2 design in two colours to both files in a temporary folder. Each case
 * opens one file with its options, checks the reported path and folder listing, then removes what
 * it unpacked so the next case starts from the same two files.
 */
#include "qt/design/open_design.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "qt/design/xml_import.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Lists every file and folder under folder, relative and sorted, so listings compare in a fixed
// order.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class OpenDesignTest : public ::testing::Test {
  protected:
    // Colour 0 fills a 2 by 2 area and colour 1 the rest, which is why black counts 4 cells.
    void SetUp() override {
        cscFile d = testsupport::MakeEmptyDesign(3, 2);
        testsupport::AddColor(d, "310", "Black", 0x000000, 0);
        testsupport::AddColor(d, "2", "Red", 0xCC0000, 1);
        testsupport::FillCells(d, 0, 0, 2, 2, 0);
        testsupport::FillCells(d, 2, 0, 1, 2, 1);
        const auto bytes = testsupport::WriteDesignBytes(d);
        design_.assign(bytes.begin(), bytes.end());
        std::ofstream(dir_ / "rose.csd", std::ios::binary) << design_;
        const QByteArray base64 = QByteArray::fromStdString(design_).toBase64();
        std::ofstream(dir_ / "rose.xml", std::ios::binary)
            << "<d><Info><FileName>rose.csd</FileName></Info><BinaryData>" << base64.toStdString()
            << "</BinaryData></d>";
    }

    testsupport::TempFolder tempFolder_{"loomgate_open"};
    const fs::path dir_ = tempFolder_.path();
    std::string design_;
};

TEST_F(OpenDesignTest, ReadsCountsAndUnpacksAsTheWindowDoes) {
    const struct {
        const char* name;
        const char* file;
        OpenDesignOptions options;
        fs::path path;  // the design's path, relative to the test folder
        std::vector<std::string> entries;
    } cases[] = {
        {"design file", "rose.csd", {}, "rose.csd", {"rose.csd", "rose.xml"}},
        {"xml beside itself",
         "rose.xml",
         {},
         "rose_FromXML.csd",
         {"rose.csd", "rose.xml", "rose_FromXML.csd"}},
        {"xml into a folder",
         "rose.xml",
         {dir_ / "out", false, nullptr},
         "out/rose_FromXML.csd",
         {"out", "out/rose_FromXML.csd", "rose.csd", "rose.xml"}},
        {"xml in memory",
         "rose.xml",
         {dir_ / "out", true, nullptr},
         "out/rose_FromXML.csd",
         {"rose.csd", "rose.xml"}},
    };
    // An unpacked design must equal the original bytes; the in-memory case reports an out path yet
    // writes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedDesign opened = OpenDesign(dir_ / c.file, c.options);
        EXPECT_EQ(opened.path, dir_ / c.path);
        EXPECT_EQ(opened.model.ffilename, (dir_ / c.path).string());
        EXPECT_EQ(opened.design.width, 3);
        EXPECT_EQ(opened.model.fUsedColors, 2);
        ASSERT_EQ(opened.colors.size(), 2u);
        EXPECT_EQ(opened.model.Colors.find(0xFF000000u)->colorCount, 4);
        EXPECT_EQ(opened.colors[0].Color, 0xFFCC0000u);  // "2" sorts before "310"
        EXPECT_EQ(Entries(dir_), c.entries);
        for (const std::string& entry : c.entries) {
            if (entry.ends_with(".csd")) {
                EXPECT_EQ(Slurp(dir_ / entry), design_) << entry;
            }
        }
        fs::remove_all(dir_ / "out");
        fs::remove(dir_ / "rose_FromXML.csd");
    }
    // Only the extension of the last path part counts, in any letter case.
    EXPECT_TRUE(IsXmlDocument("a/B.XmL"));
    EXPECT_FALSE(IsXmlDocument("a.xml/b.csd"));
}

}  // namespace
}  // namespace loomgate
