// From a design to machine files and back: seeded random designs are run through the whole
// generation, our own output of every format is decoded, and every cell of every piece must
// come back as a full cross (both diagonals, each sewn twice) in its colour's block, at the
// place and scale the cross size gives, within the format's move limits. The first suite uses
// designs of cells only, so that every stitch of the file must belong to a cross or the
// cutting frame; the second keeps every kind of special stitch in the designs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/convert/color_matching.h"
#include "core/design/color_usage.h"
#include "core/run/generation_run.h"
#include "core/writers/stitch_formats.h"
#include "support/design_fixtures.h"
#include "support/read_file.h"
#include "support/stitch_decoders.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;
using testsupport::DecodedCommand;
using testsupport::DecodedOp;
using testsupport::DecodedOpName;
using testsupport::DecodedStitchFile;

struct EndToEndCase {
    std::string name;
    TStitchFileFormat format = sffPES;
    bool multiPiece = false;
    bool rotateLeft = false;
    bool frame = false;
    bool frameDistance = true;
    double crossSize = 3.0;
    double maxStitchMm = 5.7;
    std::uint32_t seed = 1;
};

using testsupport::ReadDocumentLines;
using testsupport::ReadFileBytes;

struct Point {
    double x = 0;
    double y = 0;
};

std::string Describe(Point p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

// One unit diagonal step of the sub-unit lattice: its left end and whether it runs downwards.
using Step = std::tuple<int, int, bool>;
using StepCounts = std::map<Step, int>;

std::string DescribeStep(const Step& s) {
    return "step at (" + std::to_string(std::get<0>(s)) + ", " + std::to_string(std::get<1>(s)) +
           ") " + (std::get<2>(s) ? "down" : "up");
}

// One piece as it is sewn: its cells (turned for "Rotate Left"), colour by colour.
struct SewnPiece {
    int width = 0;  // cells, after turning
    int height = 0;
    std::vector<TAlphaColor> blockColors;                           // in sewing order
    std::map<TAlphaColor, std::vector<std::pair<int, int>>> cells;  // turned cell positions
    int minX = 0, maxX = 0, minY = 0, maxY = 0;                     // extent in sub-units
    TNeighborSides frameSides;                                      // after turning
};

SewnPiece ExpectedPiece(const cscFile& design, const TStitch& model, const PieceRect& rect,
                        bool rotateLeft) {
    SewnPiece p;
    p.width = rotateLeft ? rect.H : rect.W;
    p.height = rotateLeft ? rect.W : rect.H;
    bool any = false;
    for (int y = 0; y < rect.H; ++y) {
        for (int x = 0; x < rect.W; ++x) {
            const TColorInfo* info = design.colorOf(design.Pixels.at(rect.X + x, rect.Y + y));
            if (!info) continue;
            // Turned left: the top edge becomes the left edge, the right edge the top edge.
            const int tx = rotateLeft ? y : x;
            const int ty = rotateLeft ? rect.W - 1 - x : y;
            p.cells[info->matchColor].emplace_back(tx, ty);
            if (!any) {
                p.minX = p.maxX = 4 * tx;
                p.minY = p.maxY = 4 * ty;
                any = true;
            }
            p.minX = std::min(p.minX, 4 * tx);
            p.maxX = std::max(p.maxX, 4 * tx + 4);
            p.minY = std::min(p.minY, 4 * ty);
            p.maxY = std::max(p.maxY, 4 * ty + 4);
        }
    }
    for (const auto& [col, info] : model.Colors) {
        if (p.cells.count(col) != 0) p.blockColors.push_back(col);
    }
    const bool left = rect.X > 0, top = rect.Y > 0;
    const bool right = rect.X + rect.W < design.width, bottom = rect.Y + rect.H < design.height;
    if (rotateLeft) {
        if (top) p.frameSides.include(nsLeft);
        if (right) p.frameSides.include(nsTop);
        if (bottom) p.frameSides.include(nsRight);
        if (left) p.frameSides.include(nsBottom);
    } else {
        if (left) p.frameSides.include(nsLeft);
        if (top) p.frameSides.include(nsTop);
        if (right) p.frameSides.include(nsRight);
        if (bottom) p.frameSides.include(nsBottom);
    }
    return p;
}

StepCounts CrossSteps(const std::vector<std::pair<int, int>>& cells) {
    StepCounts steps;
    for (auto [i, j] : cells) {
        for (int t = 0; t < 4; ++t) {
            steps[{4 * i + t, 4 * j + t, true}] += 2;
            steps[{4 * i + t, 4 * j + 4 - t, false}] += 2;
        }
    }
    return steps;
}

// Reads decoded positions (tenths of a millimetre from the plan's start point) back onto the
// sub-unit lattice of the piece and collects what was sewn.
class SewnReader {
  public:
    // (cx, cy): the sub-unit position at which the file begins.
    SewnReader(double crossSize, double cx, double cy)
        : k_(crossSize * 10.0 / 4.0), cx_(cx), cy_(cy) {}

    // The tenths position of a lattice point.
    Point Tenths(int sx, int sy) const { return {(sx - cx_) * k_, (sy - cy_) * k_}; }

    // The lattice point a position stands for, when it is one (the rounding of the conversion
    // keeps every position within half a tenth of its exact value).
    std::optional<std::pair<int, int>> Lattice(Point p) const {
        const int sx = static_cast<int>(std::lround(p.x / k_ + cx_));
        const int sy = static_cast<int>(std::lround(p.y / k_ + cy_));
        const Point exact = Tenths(sx, sy);
        if (std::abs(exact.x - p.x) > kTolerance || std::abs(exact.y - p.y) > kTolerance) {
            return std::nullopt;
        }
        return std::make_pair(sx, sy);
    }

    // Only stitches that start where the needle went down lay thread; any other is a fault.
    void Read(const std::vector<DecodedCommand>& commands) {
        const std::vector<std::size_t> unlaid = testsupport::StitchesWithoutNeedleDrop(commands);
        auto nextUnlaid = unlaid.begin();
        Point prev;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const DecodedCommand& c = commands[i];
            const Point at{static_cast<double>(c.x), static_cast<double>(c.y)};
            const double dx = at.x - prev.x, dy = at.y - prev.y;
            if (nextUnlaid != unlaid.end() && *nextUnlaid == i) {
                ++nextUnlaid;
                faults_.push_back("the stitch from " + Describe(prev) + " to " + Describe(at) +
                                  " has no needle drop at its start");
                CloseDiagonal(prev);
                CloseFrame();
            } else if (c.op == DecodedOp::Stitch && (dx != 0 || dy != 0)) {
                if (dx == 0 || dy == 0) {
                    CloseDiagonal(prev);
                    FramePiece(prev, at);
                } else {
                    CloseFrame();
                    DiagonalPiece(prev, at);
                }
            } else if (c.op != DecodedOp::Stitch) {
                CloseDiagonal(prev);
                CloseFrame();
                if (c.op == DecodedOp::ColorChange) ++block_;
            }
            prev = at;
        }
        CloseDiagonal(prev);
        CloseFrame();
    }

    const std::map<int, StepCounts>& steps() const { return steps_; }
    const std::vector<std::pair<Point, Point>>& frameLines() const { return frame_; }
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    static constexpr double kTolerance = 0.51;

    void DiagonalPiece(Point from, Point to) {
        if (!chainStart_) {
            chainStart_ = Lattice(from);
            if (!chainStart_) {
                faults_.push_back("a stitch starts off the lattice at " + Describe(from));
                return;
            }
            chainStartTenths_ = from;
            chainInner_.clear();
        }
        if (const auto end = Lattice(to)) {
            AddSegment(*end, to);
        } else {
            chainInner_.push_back(to);
        }
    }

    // A run of stitch pieces that does not come back onto the lattice is not a cross.
    void CloseDiagonal(Point at) {
        if (chainStart_ && !chainInner_.empty()) {
            faults_.push_back("a stitch ends off the lattice at " + Describe(at));
        }
        chainStart_.reset();
        chainInner_.clear();
    }

    void AddSegment(std::pair<int, int> end, Point endTenths) {
        const auto [ax, ay] = *chainStart_;
        const auto [bx, by] = end;
        // The pieces of a cut stitch lie on the straight line between its ends.
        for (Point p : chainInner_) {
            const double lx = endTenths.x - chainStartTenths_.x,
                         ly = endTenths.y - chainStartTenths_.y;
            const double cross =
                (p.x - chainStartTenths_.x) * ly - (p.y - chainStartTenths_.y) * lx;
            if (std::abs(cross) / std::hypot(lx, ly) > 1.0) {
                faults_.push_back("a cut stitch bends at " + Describe(p));
            }
        }
        const int dx = bx - ax, dy = by - ay;
        if (std::abs(dx) != std::abs(dy) || dx == 0) {
            faults_.push_back("a stitch from " + Describe(chainStartTenths_) + " to " +
                              Describe(endTenths) + " is not along a diagonal");
        } else {
            const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
            for (int t = 0; t < std::abs(dx); ++t) {
                const int px = ax + t * sx, py = ay + t * sy;
                const int qx = px + sx, qy = py + sy;
                const bool fromP = px < qx;
                const int y0 = fromP ? py : qy, y1 = fromP ? qy : py;
                ++steps_[block_][{std::min(px, qx), y0, y1 > y0}];
            }
        }
        chainStart_ = end;
        chainStartTenths_ = endTenths;
        chainInner_.clear();
    }

    void FramePiece(Point from, Point to) {
        if (frameOpen_) {
            const bool sameDirection = (to.x - from.x) * (frameEnd_.x - frameStart_.x) +
                                               (to.y - from.y) * (frameEnd_.y - frameStart_.y) >
                                           0 &&
                                       ((to.x == from.x) == (frameEnd_.x == frameStart_.x));
            if (sameDirection) {
                frameEnd_ = to;
                return;
            }
            CloseFrame();
        }
        frameOpen_ = true;
        frameStart_ = from;
        frameEnd_ = to;
    }

    void CloseFrame() {
        if (frameOpen_) frame_.emplace_back(frameStart_, frameEnd_);
        frameOpen_ = false;
    }

    double k_;
    double cx_, cy_;
    int block_ = 0;
    std::optional<std::pair<int, int>> chainStart_;
    Point chainStartTenths_;
    std::vector<Point> chainInner_;
    bool frameOpen_ = false;
    Point frameStart_, frameEnd_;
    std::map<int, StepCounts> steps_;
    std::vector<std::pair<Point, Point>> frame_;
    std::vector<std::string> faults_;
};

// Command i with the position it starts from.
std::string DescribeCommand(const std::vector<DecodedCommand>& commands, std::size_t i) {
    const Point from = i == 0 ? Point{}
                              : Point{static_cast<double>(commands[i - 1].x),
                                      static_cast<double>(commands[i - 1].y)};
    return std::string(testsupport::DecodedOpName(commands[i].op)) + " from " + Describe(from) +
           " to " +
           Describe({static_cast<double>(commands[i].x), static_cast<double>(commands[i].y)});
}

DecodedStitchFile Decode(TStitchFileFormat format, const std::vector<std::uint8_t>& bytes) {
    switch (format) {
        case sffJEF: return testsupport::DecodeJef(bytes);
        case sffVP3: return testsupport::DecodeVp3(bytes);
        case sffDST: return testsupport::DecodeDst(bytes);
        case sffEXP: return testsupport::DecodeExp(bytes);
        case sffXXX: return testsupport::DecodeXxx(bytes);
        case sffPEC: return testsupport::DecodePec(bytes);
        case sffPES: break;
    }
    return testsupport::DecodePes(bytes);
}

// The corners of the frame lines along `sides` of a frame with the given edges, handed to
// `add`: each line runs between two of them.
template <class Add>
void AddFrameCorners(TNeighborSides sides, double left, double top, double right, double bottom,
                     Add add) {
    if (sides.contains(nsTop) || sides.contains(nsLeft)) add(left, top);
    if (sides.contains(nsTop) || sides.contains(nsRight)) add(right, top);
    if (sides.contains(nsBottom) || sides.contains(nsRight)) add(right, bottom);
    if (sides.contains(nsBottom) || sides.contains(nsLeft)) add(left, bottom);
}

// In tenths of a millimetre from the plan's (0, 0), as the conversion scales sub-units.
double Tenths(double subUnits, double crossSize) { return subUnits / 4 * crossSize * 10; }

// Where a piece's stitch file begins, in sub-units: the centre of its crosses; with frame lines
// the middle of the crosses and the lines together, taken at whole tenths of a millimetre from
// the centre of the crosses.
Point StartOf(const EndToEndCase& c, const SewnPiece& piece) {
    const Point centre{static_cast<double>((piece.maxX - piece.minX) / 2 + piece.minX),
                       static_cast<double>((piece.maxY - piece.minY) / 2 + piece.minY)};
    if (!c.frame || piece.frameSides.empty()) return centre;
    const double d = c.frameDistance ? 63.0 : 0.0;
    const double left = -d, top = -d, right = Tenths(4 * piece.width, c.crossSize) + d,
                 bottom = Tenths(4 * piece.height, c.crossSize) + d;
    double minX = Tenths(piece.minX, c.crossSize), maxX = Tenths(piece.maxX, c.crossSize);
    double minY = Tenths(piece.minY, c.crossSize), maxY = Tenths(piece.maxY, c.crossSize);
    const auto add = [&](double x, double y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    AddFrameCorners(piece.frameSides, left, top, right, bottom, add);
    const double k = c.crossSize * 10 / 4;
    return {centre.x - std::nearbyint(Tenths(centre.x, c.crossSize) - (minX + maxX) / 2) / k,
            centre.y - std::nearbyint(Tenths(centre.y, c.crossSize) - (minY + maxY) / 2) / k};
}

// Every position of the file within half the hoop (tenths of a millimetre) of its start, where
// a machine puts the hoop's centre.
void CheckWithinHoop(const DecodedStitchFile& file, std::int64_t hoopX, std::int64_t hoopY) {
    for (const DecodedCommand& cmd : file.commands) {
        if (2 * std::llabs(cmd.x) > hoopX || 2 * std::llabs(cmd.y) > hoopY) {
            ADD_FAILURE() << DecodedOpName(cmd.op) << " at (" << cmd.x << ", " << cmd.y
                          << ") outside the hoop of " << hoopX << " x " << hoopY;
            return;
        }
    }
}

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {
  protected:
    void CheckColors(const EndToEndCase& c, const SewnPiece& piece, const DecodedStitchFile& file,
                     const std::string& stitchFile) const;
    void CheckFrame(const EndToEndCase& c, const SewnPiece& piece, const SewnReader& reader) const;

    cscFile design_;
    TStitch model_;
    testsupport::TempFolder tempFolder_{"loomgate_e2e"};
    const fs::path dir_ = tempFolder_.path();
};

// Every stitch within stitchLimit, every jump within the format's limit (tenths, per component).
void CheckMoveLimits(TStitchFileFormat format, long stitchLimit, const DecodedStitchFile& file) {
    const long jumpLimit = GetStitchFormat(format).maxJump;
    std::int64_t px = 0, py = 0;
    bool blockStart = false;
    for (const DecodedCommand& cmd : file.commands) {
        const std::int64_t dx = std::llabs(cmd.x - px), dy = std::llabs(cmd.y - py);
        // A VP3 colour block keeps its own start position: its first move is not a record.
        const bool bounded = !(format == sffVP3 && blockStart);
        if (cmd.op == DecodedOp::Stitch && bounded) {
            EXPECT_TRUE(dx <= stitchLimit && dy <= stitchLimit)
                << "stitch of (" << cmd.x - px << ", " << cmd.y - py << ") to " << cmd.x << ", "
                << cmd.y << " beyond " << stitchLimit;
        }
        if (cmd.op == DecodedOp::Jump && bounded) {
            EXPECT_TRUE(dx <= jumpLimit && dy <= jumpLimit)
                << "jump of (" << cmd.x - px << ", " << cmd.y - py << ") beyond " << jumpLimit;
        }
        if (cmd.op == DecodedOp::ColorChange) {
            blockStart = true;
        } else if (cmd.op != DecodedOp::Trim) {
            blockStart = false;
        }
        px = cmd.x;
        py = cmd.y;
    }
    ASSERT_FALSE(file.commands.empty());
    EXPECT_EQ(file.commands.back().op, DecodedOp::End);
}

void EndToEnd::CheckColors(const EndToEndCase& c, const SewnPiece& piece,
                           const DecodedStitchFile& file, const std::string& stitchFile) const {
    ASSERT_EQ(file.colorBlocks, piece.blockColors.size());
    const StitchFormat& row = GetStitchFormat(c.format);
    // The document names the design's thread of the same block, whatever its left side says.
    if (row.colorDoc != ColorDoc::None) {
        const std::vector<std::string> doc =
            ReadDocumentLines(StripExtension(stitchFile) + row.colorDocSuffix);
        ASSERT_EQ(doc.size(), 5 + piece.blockColors.size());
        for (std::size_t b = 0; b < piece.blockColors.size(); ++b) {
            const TColorInfo& info = *model_.Colors.find(piece.blockColors[b]);
            const std::string& line = doc[5 + b];
            const std::string tail = ", " + info.colorID + ", " + info.colorName;
            EXPECT_EQ(line.rfind(std::to_string(b + 1) + ". ", 0), 0u) << line;
            EXPECT_TRUE(line.size() >= tail.size() && line.ends_with(tail))
                << line << " / " << tail;
        }
    }
    if (row.chart == ThreadTable::Design) {
        // The file's own colours (VP3 with the threads' texts, XXX, EXP's INF); DST has none.
        std::vector<testsupport::DecodedThread> threads = file.threads;
        if (c.format == sffEXP) {
            threads = testsupport::DecodeInf(ReadFileBytes(StripExtension(stitchFile) + ".inf"));
        }
        if (c.format == sffDST) return;
        ASSERT_EQ(threads.size(), piece.blockColors.size());
        for (std::size_t b = 0; b < piece.blockColors.size(); ++b) {
            const TColorInfo& info = *model_.Colors.find(piece.blockColors[b]);
            EXPECT_EQ(threads[b].rgb, piece.blockColors[b] & 0xFFFFFFu) << "block " << b;
            if (c.format == sffVP3) {
                EXPECT_EQ(threads[b].threadNo, info.colorID) << "block " << b;
                EXPECT_EQ(threads[b].colorName, info.colorName) << "block " << b;
            }
        }
        return;
    }
    ColorReplaceEntries replace;
    CreateColorReplaceList(design_, model_, c.format, replace);
    ASSERT_EQ(file.colorIds.size(), piece.blockColors.size());
    for (std::size_t b = 0; b < piece.blockColors.size(); ++b) {
        const std::int32_t id = GetMachineColorIndex(replace, piece.blockColors[b]);
        ASSERT_GT(id, 0);
        EXPECT_EQ(file.colorIds[b], row.chart == ThreadTable::Brother ? (id & 0xFF) : id)
            << "block " << b;
    }
}

void EndToEnd::CheckFrame(const EndToEndCase& c, const SewnPiece& piece,
                          const SewnReader& reader) const {
    std::vector<std::pair<Point, Point>> expected;
    if (c.frame) {
        const double d = c.frameDistance ? 63.0 : 0.0;
        const Point tl = reader.Tenths(0, 0), br = reader.Tenths(4 * piece.width, 4 * piece.height);
        const Point a{tl.x - d, tl.y - d}, b{br.x + d, tl.y - d}, cc{br.x + d, br.y + d},
            e{tl.x - d, br.y + d};
        if (piece.frameSides.contains(nsTop)) expected.emplace_back(a, b);
        if (piece.frameSides.contains(nsRight)) expected.emplace_back(b, cc);
        if (piece.frameSides.contains(nsBottom)) expected.emplace_back(cc, e);
        if (piece.frameSides.contains(nsLeft)) expected.emplace_back(a, e);
    }
    const auto& actual = reader.frameLines();
    ASSERT_EQ(actual.size(), expected.size()) << "straight lines along the axes";
    auto near = [](Point p, Point q) {
        return std::abs(p.x - q.x) <= 0.51 && std::abs(p.y - q.y) <= 0.51;
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near(actual[i].first, expected[i].first) &&
                    near(actual[i].second, expected[i].second))
            << "frame line " << i << ": " << Describe(actual[i].first) << " to "
            << Describe(actual[i].second) << ", expected " << Describe(expected[i].first) << " to "
            << Describe(expected[i].second);
    }
}

TEST_P(EndToEnd, EveryCellComesBackAsACross) {
    const EndToEndCase& c = GetParam();
    testsupport::RandomDesignOptions options;
    options.quarterStitches = 0;
    options.backStitches = 0;
    options.frenchKnots = 0;
    options.rhodes = 0;
    design_ = testsupport::MakeRandomDesign(c.seed, 20, 30, 6, options);
    BuildColorTable(design_, model_);
    ColorSymbolList list;
    CountColorUsage(design_, model_, list);

    TSettingsCore settings;
    settings.FAddFrameAround = c.frame;
    settings.FAddFrameDistance = c.frameDistance;
    settings.FMaxStitchLengthGen = c.maxStitchMm;
    if (c.multiPiece) {
        settings.FMachineFrameSizeX = 40.0;
        settings.FMachineFrameSizeY = 50.0;
    }
    GenerationHooks hooks;
    const GenerationRequest request{.design = design_,
                                    .model = model_,
                                    .settings = settings,
                                    .format = c.format,
                                    .rotateLeft = c.rotateLeft,
                                    .usedCrossSize = c.crossSize,
                                    .designPath = (dir_ / "seeded.csd").string(),
                                    .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, hooks);
    ASSERT_EQ(result.pieces.size(), static_cast<std::size_t>(result.total));
    // 20 x 30 cells in a 40 x 50 mm hoop (50 x 40 turned); a frame a quarter inch outside the
    // pieces leaves 12.6 mm less of the hoop on each side.
    const double margin = c.frame && c.frameDistance ? 12.6 : 0.0;
    const auto across = [&](double hoop, int cells) {
        const int perPiece = static_cast<int>((hoop - margin) / c.crossSize);
        return (cells + perPiece - 1) / perPiece;
    };
    const int expectedTotal =
        across(c.rotateLeft ? 50 : 40, 20) * across(c.rotateLeft ? 40 : 50, 30);
    EXPECT_EQ(result.total, c.multiPiece ? expectedTotal : 1);

    // The pieces cover the design exactly once.
    std::vector<int> covered(static_cast<std::size_t>(design_.width * design_.height), 0);
    for (const PieceReport& report : result.pieces) {
        for (int y = report.rect.Y; y < report.rect.Y + report.rect.H; ++y) {
            for (int x = report.rect.X; x < report.rect.X + report.rect.W; ++x) {
                ++covered[static_cast<std::size_t>(y * design_.width + x)];
            }
        }
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));

    int piecesWithCells = 0;
    for (const PieceReport& report : result.pieces) {
        SCOPED_TRACE("piece " + std::to_string(report.rect.index));
        const SewnPiece piece = ExpectedPiece(design_, model_, report.rect, c.rotateLeft);
        const bool sews = !piece.blockColors.empty();
        piecesWithCells += sews ? 1 : 0;
        EXPECT_EQ(report.written, sews);
        EXPECT_EQ(fs::exists(report.stitchFile), sews);
        if (!sews) continue;

        const DecodedStitchFile file = Decode(c.format, ReadFileBytes(report.stitchFile));
        CheckMoveLimits(c.format,
                        std::min(static_cast<long>(std::ceil(c.maxStitchMm * 10.0 - 1e-9)),
                                 static_cast<long>(GetStitchFormat(c.format).maxStitch)),
                        file);
        CheckColors(c, piece, file, report.stitchFile);

        const Point start = StartOf(c, piece);
        const SewnReader reader = [&] {
            SewnReader r(c.crossSize, start.x, start.y);
            r.Read(file.commands);
            return r;
        }();
        if (c.multiPiece) CheckWithinHoop(file, 400, 500);
        const std::vector<std::string>& faults = reader.faults();
        for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 5); ++i)
            ADD_FAILURE() << faults[i] << " (" << faults.size() << " faults in all)";
        CheckFrame(c, piece, reader);

        // Block by block: exactly the steps of the block colour's crosses, each sewn twice.
        for (std::size_t b = 0; b < piece.blockColors.size(); ++b) {
            const StepCounts expected = CrossSteps(piece.cells.at(piece.blockColors[b]));
            const auto found = reader.steps().find(static_cast<int>(b));
            const StepCounts actual = found == reader.steps().end() ? StepCounts{} : found->second;
            int reported = 0;
            for (const auto& [step, n] : expected) {
                const auto it = actual.find(step);
                const int got = it == actual.end() ? 0 : it->second;
                if (got != n && reported++ < 5) {
                    ADD_FAILURE() << "block " << b << ": " << DescribeStep(step) << " sewn " << got
                                  << " times, expected " << n;
                }
            }
            for (const auto& [step, n] : actual) {
                if (expected.count(step) == 0 && reported++ < 10) {
                    ADD_FAILURE() << "block " << b << ": " << DescribeStep(step) << " sewn " << n
                                  << " times, no cross of the block's colour there";
                }
            }
        }
        for (const auto& [block, steps] : reader.steps()) {
            EXPECT_LT(static_cast<std::size_t>(block), piece.blockColors.size())
                << "stitches after the last block";
        }
    }
    EXPECT_GT(piecesWithCells, 0);
}

std::vector<EndToEndCase> Cases() {
    std::vector<EndToEndCase> cases;
    const std::pair<TStitchFileFormat, const char*> formats[] = {
        {sffPES, "Pes"}, {sffJEF, "Jef"}, {sffVP3, "Vp3"}, {sffDST, "Dst"},
        {sffEXP, "Exp"}, {sffXXX, "Xxx"}, {sffPEC, "Pec"}};
    std::uint32_t seed = 11;
    for (auto [format, name] : formats) {
        for (bool multi : {false, true}) {
            for (bool rotate : {false, true}) {
                for (bool frame : {false, true}) {
                    EndToEndCase c;
                    c.name = std::string(name) + (multi ? "MultiPiece" : "OnePiece") +
                             (rotate ? "RotateLeft" : "") + (frame ? "Frame" : "");
                    c.format = format;
                    c.multiPiece = multi;
                    c.rotateLeft = rotate;
                    c.frame = frame;
                    c.seed = seed++;
                    cases.push_back(c);
                }
            }
        }
    }
    // Another scale, stitches cut by a short maximum length, the frame on the piece's edge.
    EndToEndCase scale{"PesMultiPieceCrossSize2_5", sffPES, true, false, true, true, 2.5, 5.7, 101};
    EndToEndCase cut{"JefMultiPieceStitchesCut", sffJEF, true, true, true, true, 3.0, 1.2, 102};
    EndToEndCase vp3cut{
        "Vp3OnePieceCrossSize5Cut", sffVP3, false, false, false, true, 5.0, 2.2, 103};
    EndToEndCase edge{
        "PesMultiPieceFrameOnTheEdge", sffPES, true, false, true, false, 3.0, 5.7, 104};
    EndToEndCase dstCut{"DstMultiPieceStitchesCut", sffDST, true, false, true, true, 5.0, 2.2, 105};
    EndToEndCase xxxCut{
        "XxxMultiPieceRotateLeftCut", sffXXX, true, true, true, false, 4.0, 3.1, 106};
    cases.insert(cases.end(), {scale, cut, vp3cut, edge, dstCut, xxxCut});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SeededDesigns, EndToEnd, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EndToEndCase>& info) {
                             return info.param.name;
                         });

// Designs with everything a design holds: quarter stitches, back stitches, French knots and
// Rhodes stitches around the cells. Those stitches may lie over the crosses, so here every
// cell's cross must be sewn at least twice in the first block of its colour; colour entries
// must match the blocks and no move may exceed its limit (Rhodes stitches up to 9.0 mm).
struct SpecialStitchCase {
    std::string name;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    bool specialStitches = true;
    std::uint32_t seed = 1;
};

class EndToEndSpecialStitches : public ::testing::TestWithParam<SpecialStitchCase> {
  protected:
    testsupport::TempFolder tempFolder_{"loomgate_e2e"};
    const fs::path dir_ = tempFolder_.path();
};

TEST_P(EndToEndSpecialStitches, CrossesColorsAndLimitsHold) {
    const SpecialStitchCase& c = GetParam();
    cscFile design = testsupport::MakeRandomDesign(c.seed, 20, 30, 6);
    TStitch model;
    BuildColorTable(design, model);
    ColorSymbolList list;
    CountColorUsage(design, model, list);
    TSettingsCore settings;
    settings.FWriteBackStitches = c.specialStitches;
    settings.FMachineFrameSizeX = 40.0;
    settings.FMachineFrameSizeY = 50.0;
    GenerationHooks hooks;
    const GenerationRequest request{.design = design,
                                    .model = model,
                                    .settings = settings,
                                    .format = c.format,
                                    .rotateLeft = c.rotateLeft,
                                    .designPath = (dir_ / "seeded.csd").string(),
                                    .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, hooks);
    ASSERT_GT(result.written, 1);

    ColorReplaceEntries replace;
    CreateColorReplaceList(design, model, c.format, replace);
    for (const PieceReport& report : result.pieces) {
        SCOPED_TRACE("piece " + std::to_string(report.rect.index));
        if (!report.written) continue;
        const DecodedStitchFile file = Decode(c.format, ReadFileBytes(report.stitchFile));
        CheckMoveLimits(c.format, 90, file);
        const std::vector<std::size_t> unlaid =
            testsupport::StitchesWithoutNeedleDrop(file.commands);
        EXPECT_TRUE(unlaid.empty())
            << unlaid.size() << " stitches without a needle drop at their start, the first: "
            << (unlaid.empty() ? "" : DescribeCommand(file.commands, unlaid[0]));

        // The design colour of every block, from the file's own colour entries.
        std::vector<TAlphaColor> blockColors;
        for (std::size_t b = 0; b < file.colorBlocks; ++b) {
            std::optional<TAlphaColor> found;
            for (const auto& [col, info] : model.Colors) {
                const bool same =
                    c.format == sffVP3
                        ? b < file.threads.size() && file.threads[b].rgb == (col & 0xFFFFFFu)
                        : b < file.colorIds.size() &&
                              file.colorIds[b] == (c.format == sffPES
                                                       ? GetMachineColorIndex(replace, col) & 0xFF
                                                       : GetMachineColorIndex(replace, col));
                if (same) found = col;
            }
            ASSERT_TRUE(found.has_value()) << "block " << b << " has no design colour";
            blockColors.push_back(*found);
        }
        if (c.format != sffVP3) {
            const std::string suffix = c.format == sffPES ? "_pes.txt" : "_jef.txt";
            EXPECT_EQ(ReadDocumentLines(StripExtension(report.stitchFile) + suffix).size(),
                      5 + file.colorBlocks);
        }

        const SewnPiece piece = ExpectedPiece(design, model, report.rect, c.rotateLeft);
        if (piece.cells.empty()) continue;
        // The plan's origin is the centre of everything sewn, special stitches included, so
        // it is found from the decoded extent: it must be centred on the start point, and the
        // crosses must sit on the lattice for exactly one placement that holds all cells.
        const double k = 3.0 * 10.0 / 4.0;
        std::int64_t dMinX = 0, dMaxX = 0, dMinY = 0, dMaxY = 0;
        for (const DecodedCommand& cmd : file.commands) {
            dMinX = std::min(dMinX, cmd.x), dMaxX = std::max(dMaxX, cmd.x);
            dMinY = std::min(dMinY, cmd.y), dMaxY = std::max(dMaxY, cmd.y);
        }
        const int spanX = static_cast<int>(std::lround((dMaxX - dMinX) / k));
        const int spanY = static_cast<int>(std::lround((dMaxY - dMinY) / k));
        EXPECT_LE(std::abs(dMinX + (spanX / 2) * k), 0.51) << "not centred across";
        EXPECT_LE(std::abs(dMinY + (spanY / 2) * k), 0.51) << "not centred down";
        int matches = 0;
        for (int minX = piece.maxX - spanX; minX <= piece.minX; ++minX) {
            for (int minY = piece.maxY - spanY; minY <= piece.minY; ++minY) {
                SewnReader reader(3.0, minX + spanX / 2, minY + spanY / 2);
                reader.Read(file.commands);
                bool all = true;
                for (const auto& [col, cells] : piece.cells) {
                    const auto first = std::find(blockColors.begin(), blockColors.end(), col);
                    if (first == blockColors.end()) {
                        all = false;
                        break;
                    }
                    const auto block =
                        reader.steps().find(static_cast<int>(first - blockColors.begin()));
                    for (const auto& [step, n] : CrossSteps(cells)) {
                        all = all && block != reader.steps().end() &&
                              block->second.count(step) != 0 && block->second.at(step) >= n;
                    }
                }
                if (all) ++matches;
            }
        }
        EXPECT_EQ(matches, 1) << "no placement of the piece shows every cell as a full cross";
    }
}

std::vector<SpecialStitchCase> SpecialStitchCases() {
    std::vector<SpecialStitchCase> cases;
    const std::pair<TStitchFileFormat, const char*> formats[] = {
        {sffPES, "Pes"}, {sffJEF, "Jef"}, {sffVP3, "Vp3"}};
    std::uint32_t seed = 201;
    for (auto [format, name] : formats) {
        for (bool rotate : {false, true}) {
            for (bool special : {true, false}) {
                cases.push_back({std::string(name) + (rotate ? "RotateLeft" : "") +
                                     (special ? "SpecialStitches" : "NoSpecialStitches"),
                                 format, rotate, special, seed++});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SeededDesigns, EndToEndSpecialStitches,
                         ::testing::ValuesIn(SpecialStitchCases()),
                         [](const ::testing::TestParamInfo<SpecialStitchCase>& info) {
                             return info.param.name;
                         });

// Sparse pieces with the cutting frame: one cell in an outer corner of each. A stitch file
// begins in the middle of its crosses and frame lines together, so all of it lies within half
// the hoop of its start, where a machine puts the hoop's centre; the hoop centre the worksheet
// marks and the size it shows are the middle and size of the file.
class FramedSparsePieces : public ::testing::TestWithParam<std::tuple<TStitchFileFormat, bool>> {
  protected:
    testsupport::TempFolder tempFolder_{"loomgate_e2e"};
};

TEST_P(FramedSparsePieces, AllWithinHalfTheHoopOfTheStart) {
    const auto [format, rotateLeft] = GetParam();
    // 44 x 44 cells at 3 mm in an 80 x 80 hoop: 2 x 2 pieces of 22 x 22 cells (66 mm and
    // twice the quarter inch to the frame fit in 80 mm).
    cscFile design = testsupport::MakeEmptyDesign(44, 44);
    testsupport::AddColor(design, "310", "Black", 0x000000);
    const std::pair<int, int> cells[] = {{0, 0}, {43, 0}, {0, 43}, {43, 43}};
    for (auto [x, y] : cells) testsupport::FillCells(design, x, y, 1, 1, 0);
    TStitch model;
    BuildColorTable(design, model);
    ColorSymbolList list;
    CountColorUsage(design, model, list);
    TSettingsCore settings;
    settings.FAddFrameAround = true;
    settings.FAddFrameDistance = true;
    settings.FMachineFrameSizeX = 80.0;
    settings.FMachineFrameSizeY = 80.0;
    GenerationHooks hooks;
    const GenerationRequest request{.design = design,
                                    .model = model,
                                    .settings = settings,
                                    .format = format,
                                    .rotateLeft = rotateLeft,
                                    .designPath = (tempFolder_.path() / "sparse.csd").string(),
                                    .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, hooks);
    ASSERT_EQ(result.written, 4);
    for (const PieceReport& piece : result.pieces) {
        SCOPED_TRACE("piece " + std::to_string(piece.rect.index));
        const DecodedStitchFile file = Decode(format, ReadFileBytes(piece.stitchFile));
        CheckWithinHoop(file, 800, 800);
        EXPECT_TRUE(testsupport::StitchesWithoutNeedleDrop(file.commands).empty());
        EXPECT_NEAR(piece.numbers.middle.x, 0.0, 0.051);
        EXPECT_NEAR(piece.numbers.middle.y, 0.0, 0.051);

        // In the design's millimetres: the piece's cell and the frame lines along the sides
        // that adjoin other pieces, a quarter inch outside it.
        const PieceRect& r = piece.rect;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        const auto add = [&](double x, double y) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        };
        for (auto [x, y] : cells) {
            if (x < r.X || x >= r.X + r.W || y < r.Y || y >= r.Y + r.H) continue;
            add(x * 3.0, y * 3.0);
            add(x * 3.0 + 3.0, y * 3.0 + 3.0);
        }
        const double left = r.X * 3.0 - 6.3, top = r.Y * 3.0 - 6.3;
        const double right = (r.X + r.W) * 3.0 + 6.3, bottom = (r.Y + r.H) * 3.0 + 6.3;
        ASSERT_FALSE(r.neighbors.empty());
        AddFrameCorners(r.neighbors, left, top, right, bottom, add);
        const DesignPointMm centre = HoopCentre(piece, 3.0, rotateLeft);
        EXPECT_NEAR(centre.x, (minX + maxX) / 2, 0.051);
        EXPECT_NEAR(centre.y, (minY + maxY) / 2, 0.051);
        const double width = rotateLeft ? maxY - minY : maxX - minX;
        const double height = rotateLeft ? maxX - minX : maxY - minY;
        EXPECT_NEAR(piece.numbers.size.width, width, 0.11);
        EXPECT_NEAR(piece.numbers.size.height, height, 0.11);
        EXPECT_LE(std::max(width, height), 80.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FramedSparsePieces,
                         ::testing::Combine(::testing::Values(sffPES, sffJEF, sffVP3),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             const TStitchFileFormat format = std::get<0>(info.param);
                             return std::string(format == sffPES   ? "Pes"
                                                : format == sffJEF ? "Jef"
                                                                   : "Vp3") +
                                    (std::get<1>(info.param) ? "RotateLeft" : "");
                         });

}  // namespace
}  // namespace loomgate
