// The same design read from the design program's own file and from an OXS document (both
// written by our test writers) gives byte-identical stitch files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/design/color_usage.h"
#include "core/design/design_reader.h"
#include "core/design/oxs_reader.h"
#include "core/run/generation_run.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/oxs_writer.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Loaded {
    cscFile design;
    TStitch model;
    ColorSymbolList colors;
};

// The stitch files of one run over the loaded design, written into folder as NAME.EXT.
std::vector<std::vector<std::uint8_t>> StitchFiles(Loaded& loaded, TStitchFileFormat format,
                                                   const fs::path& folder) {
    BuildColorTable(loaded.design, loaded.model);
    CountColorUsage(loaded.design, loaded.model, loaded.colors);
    fs::create_directories(folder);
    TSettingsCore settings;
    settings.FMachineFrameSizeX = 40.0;
    settings.FMachineFrameSizeY = 50.0;
    GenerationHooks hooks;
    const GenerationRequest request{.design = loaded.design,
                                    .model = loaded.model,
                                    .settings = settings,
                                    .format = format,
                                    .designPath = (folder / "rose.design").string(),
                                    .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, hooks);
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto& piece : result.pieces) files.push_back(ReadBytes(piece.stitchFile));
    return files;
}

class OxsAndDesignFile : public ::testing::TestWithParam<TStitchFileFormat> {
  protected:
    testsupport::TempFolder tempFolder_{"loomgate_oxs"};
};

TEST_P(OxsAndDesignFile, GiveTheSameStitchFiles) {
    // Cells in six colours, quarter stitches, back stitches and French knots over several
    // pieces; no Rhodes stitches, which the OXS format does not hold.
    testsupport::RandomDesignOptions options;
    options.rhodes = 0;
    cscFile built = testsupport::MakeRandomDesign(33, 20, 30, 6, options);
    built.designGrid = 2.54;  // 10 stitches per inch

    Loaded fromFile;
    DesignPictures pictures;
    fromFile.design =
        ReadDesignBytes(testsupport::WriteDesignBytes(built), fromFile.model, pictures);
    Loaded fromOxs;
    OxsNotes notes;
    const std::string document = testsupport::WriteOxsDocument(built);
    fromOxs.design =
        ReadOxsBytes({reinterpret_cast<const std::uint8_t*>(document.data()), document.size()},
                     fromOxs.model, notes);
    EXPECT_TRUE(notes.lines().empty());
    EXPECT_EQ(fromOxs.design.designGrid, fromFile.design.designGrid);
    ASSERT_FALSE(fromOxs.design.BackStitches.empty());
    ASSERT_FALSE(fromOxs.design.frenchKnots.empty());

    const auto a = StitchFiles(fromFile, GetParam(), tempFolder_.path() / "file");
    const auto b = StitchFiles(fromOxs, GetParam(), tempFolder_.path() / "oxs");
    ASSERT_GT(a.size(), 1u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_FALSE(a[i].empty());
        EXPECT_TRUE(a[i] == b[i]) << "piece " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OxsAndDesignFile, ::testing::Values(sffPES, sffJEF, sffVP3), [](const auto& info) {
        return std::string(info.param == sffPES ? "Pes" : info.param == sffJEF ? "Jef" : "Vp3");
    });

}  // namespace
}  // namespace loomgate
