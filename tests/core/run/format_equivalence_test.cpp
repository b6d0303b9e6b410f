// The formats beside PES sew what PES sews: the same design with the same settings, written as
// DST, EXP, XXX and PEC, decodes piece by piece to the same needle points, colour blocks and
// trims as the PES file of the same run, and each file names the threads of its blocks as its
// format can (XXX and EXP's INF the design's colours, DST and EXP the list in sewing order, PEC
// the Brother indices of PES).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/run/generation_run.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"
#include "support/read_file.h"
#include "support/stitch_decoders.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;
using testsupport::DecodedCommand;
using testsupport::DecodedOp;
using testsupport::DecodedStitchFile;

using testsupport::ReadDocumentLines;
using testsupport::ReadFileBytes;

DecodedStitchFile Decode(TStitchFileFormat format, const std::vector<std::uint8_t>& bytes) {
    switch (format) {
        case sffDST: return testsupport::DecodeDst(bytes);
        case sffEXP: return testsupport::DecodeExp(bytes);
        case sffXXX: return testsupport::DecodeXxx(bytes);
        case sffPEC: return testsupport::DecodePec(bytes);
        default: return testsupport::DecodePes(bytes);
    }
}

// What the machine does with a decoded file, as every format can say it: each stitch that
// moves, from the needle point before it to its own, in its colour block; each trim at its
// place; each colour change. A stitch that does not move (a needle drop in place) and the
// points a jump passes on its way leave no trace here.
std::vector<std::string> Sewn(const DecodedStitchFile& file) {
    std::vector<std::string> sewn;
    std::int64_t x = 0, y = 0;
    int block = 0;
    for (const DecodedCommand& c : file.commands) {
        const auto at = [&] { return std::to_string(c.x) + " " + std::to_string(c.y); };
        switch (c.op) {
            case DecodedOp::Stitch:
                if (c.x != x || c.y != y)
                    sewn.push_back("stitch " + std::to_string(block) + ": " + std::to_string(x) +
                                   " " + std::to_string(y) + " -> " + at());
                break;
            case DecodedOp::Trim: sewn.push_back("trim at " + at()); break;
            case DecodedOp::ColorChange: sewn.push_back("color " + std::to_string(++block)); break;
            case DecodedOp::Jump:
            case DecodedOp::End: break;
        }
        x = c.x;
        y = c.y;
    }
    return sewn;
}

// The first difference of two lists, or "".
std::string FirstDifference(const std::vector<std::string>& pes,
                            const std::vector<std::string>& other) {
    for (std::size_t i = 0; i < pes.size() || i < other.size(); ++i) {
        const std::string a = i < pes.size() ? pes[i] : "(none)";
        const std::string b = i < other.size() ? other[i] : "(none)";
        if (a != b) return "at " + std::to_string(i) + ": PES " + a + ", other " + b;
    }
    return "";
}

struct Design {
    std::string name;
    testsupport::CountedDesign design;
};

class SameAsPes : public ::testing::Test {
  protected:
    GenerationResult Run(const testsupport::CountedDesign& d, TStitchFileFormat format,
                         const std::string& folder, bool rotateLeft) {
        const fs::path dir = temp_.path() / folder;
        fs::create_directories(dir);
        const GenerationRequest request{.design = d.design,
                                        .model = d.model,
                                        .settings = settings_,
                                        .format = format,
                                        .rotateLeft = rotateLeft,
                                        .designPath = (dir / "design.csd").string(),
                                        .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
        return GenerateStitchFiles(request, GenerationHooks{});
    }

    // Runs PES and every other format with the same settings and compares piece by piece.
    void Compare(const Design& d, bool rotateLeft) {
        const GenerationResult pes = Run(d.design, sffPES, d.name + "_pes", rotateLeft);
        ASSERT_GT(pes.written, 0);
        for (const StitchFormat& row : StitchFormats()) {
            if (row.format == sffPES || row.format == sffJEF || row.format == sffVP3) continue;
            SCOPED_TRACE(d.name + " as " + row.name);
            const GenerationResult other =
                Run(d.design, row.format, d.name + "_" + row.name, rotateLeft);
            ASSERT_EQ(other.pieces.size(), pes.pieces.size());
            EXPECT_EQ(other.written, pes.written);
            for (std::size_t k = 0; k < pes.pieces.size(); ++k) {
                const PieceReport& a = pes.pieces[k];
                const PieceReport& b = other.pieces[k];
                ASSERT_EQ(b.written, a.written) << "piece " << k;
                if (!a.written) continue;
                const DecodedStitchFile pesFile =
                    testsupport::DecodePes(ReadFileBytes(a.stitchFile));
                const DecodedStitchFile file = Decode(row.format, ReadFileBytes(b.stitchFile));
                ASSERT_EQ(FirstDifference(Sewn(pesFile), Sewn(file)), "") << "piece " << k;
                ASSERT_EQ(file.colorBlocks, pesFile.colorBlocks) << "piece " << k;
                CheckThreads(row, a, b, pesFile, file);
            }
        }
    }

    // The threads each format names for the blocks PES sews in them.
    static void CheckThreads(const StitchFormat& row, const PieceReport& pes,
                             const PieceReport& other, const DecodedStitchFile& pesFile,
                             const DecodedStitchFile& file) {
        const std::vector<BlockNumbers>& blocks = other.numbers.blocks;
        ASSERT_EQ(blocks.size(), pesFile.colorBlocks);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            // The same design colour in block b.
            EXPECT_EQ(blocks[b].color.Orig_AColor, pes.numbers.blocks[b].color.Orig_AColor);
        }
        if (row.format == sffPEC) {
            EXPECT_EQ(file.colorIds, pesFile.colorIds);
            // The same translation, for the file of its own name.
            std::vector<std::string> pecDoc = ReadDocumentLines(other.colorDoc);
            std::vector<std::string> pesDoc = ReadDocumentLines(pes.colorDoc);
            ASSERT_EQ(pecDoc.size(), pesDoc.size());
            EXPECT_EQ(pecDoc.at(1), FileNamePart(other.stitchFile));
            pecDoc.at(1) = pesDoc.at(1);
            EXPECT_EQ(pecDoc, pesDoc);
        }
        std::vector<testsupport::DecodedThread> threads = file.threads;
        if (row.format == sffEXP) {
            ASSERT_FALSE(other.threadFile.empty());
            threads = testsupport::DecodeInf(ReadFileBytes(other.threadFile));
        }
        if (row.format == sffXXX || row.format == sffEXP) {
            ASSERT_EQ(threads.size(), blocks.size());
            for (std::size_t b = 0; b < blocks.size(); ++b)
                EXPECT_EQ(threads[b].rgb, blocks[b].color.Orig_AColor & 0xFFFFFFu) << b;
        }
        if (row.colorDoc == ColorDoc::SewingOrder) {
            const std::vector<std::string> doc = ReadDocumentLines(other.colorDoc);
            ASSERT_EQ(doc.size(), 5 + blocks.size());
            EXPECT_EQ(doc[1], FileNamePart(other.stitchFile));
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                const TStitchColorInfo& c = blocks[b].color;
                EXPECT_TRUE(
                    doc[5 + b].ends_with(", " + c.Orig_OrderNumber + ", " + c.Orig_ColorName))
                    << doc[5 + b];
            }
        }
    }

    TSettingsCore settings_;
    testsupport::TempFolder temp_{"loomgate_same_as_pes"};
};

// Small designs: two colours, the flower sample with every kind of stitch, and seeded designs in
// several pieces with the cutting frame, turned and not.
TEST_F(SameAsPes, TestDesigns) {
    std::vector<Design> designs;
    designs.push_back({"two", testsupport::CountDesign(testsupport::MakeTwoColorDesign(12, 9))});
    designs.push_back({"flower", testsupport::CountDesign(testsupport::MakeFlowerDesign())});
    designs.push_back(
        {"seeded", testsupport::CountDesign(testsupport::MakeRandomDesign(31, 30, 40, 6))});
    for (const Design& d : designs) Compare(d, false);
    settings_.FMachineFrameSizeX = 40;
    settings_.FMachineFrameSizeY = 50;
    settings_.FAddFrameAround = true;
    settings_.FTieStitches = true;
    designs.erase(designs.begin());
    for (const Design& d : designs) {
        Compare({d.name + "_framed", d.design}, false);
        Compare({d.name + "_turned", d.design}, true);
    }
}

// The 108 pieces of the large benchmark design with the default settings.
TEST_F(SameAsPes, LargeDesign) { Compare({"large", testsupport::MakeLargeBenchDesign()}, false); }

}  // namespace
}  // namespace loomgate
