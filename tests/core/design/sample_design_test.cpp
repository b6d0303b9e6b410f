// The bundled sample is exactly what our generator writes, so it never drifts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/design/color_usage.h"
#include "core/design/design_reader.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

// Reads the committed sample and compares it byte for byte with MakeFlowerSampleBytes, so any
// change to the generator or to the file fails here until the two agree again.
TEST(SampleDesign, CommittedFlowerEqualsTheGeneratorOutput) {
    const std::string path = std::string(LOOMGATE_SOURCE_DIR) + "/samples/flower.csd";
    // Opened in binary mode so no newline translation alters the bytes being compared.
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::vector<std::uint8_t> committed((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
    const auto generated = testsupport::MakeFlowerSampleBytes();
    // Sizes are checked first so the loop below never indexes past the end of committed.
    ASSERT_EQ(committed.size(), generated.size()) << "run make_samples to refresh samples/";
    for (std::size_t i = 0; i < generated.size(); ++i) {
        // ASSERT stops at the first differing byte, so a failure reports one offset instead of
        // every byte after it.
        ASSERT_EQ(committed[i], generated[i]) << "first difference at offset " << i;
    }
}

TEST(SampleDesign, FlowerHasEveryKindOfStitch) {
    cscFile flower = testsupport::MakeFlowerDesign();
    TStitch model;
    // usedColors and model.Colors are checked only after both BuildColorTable and CountColorUsage
    // have run.
    BuildColorTable(flower, model);
    ColorSymbolList list;
    CountColorUsage(flower, model, list);
    EXPECT_EQ(flower.width, 60);
    EXPECT_EQ(flower.height, 60);
    EXPECT_EQ(flower.usedColors, 7);  // the second black merges, Ecru is unused
    EXPECT_EQ(model.Colors.size(), 8u);
    bool quarters = false;
    // A value of -1 marks a cell with no quarter stitch, so any other value shows the flower has
    // one.
    for (auto v : flower.QuarterStitchesPixels.values()) quarters |= v != -1;
    EXPECT_TRUE(quarters);
    EXPECT_GT(flower.BackStitches.size(), 50u);
    EXPECT_FALSE(flower.frenchKnots.empty());
    EXPECT_EQ(flower.Rhodes.size(), 1u);
}

}  // namespace
}  // namespace loomgate
