/*
 * Cuts a rectangular piece, given in cells, out of a design into a new design whose coordinates
 * start at the piece's corner. Cells are copied directly. Back stitches and Rhodes segments lie on
 * the half-cell lattice and are clipped by CutSegment against the piece's rectangle in half-cells;
 * knots and part stitches are kept or dropped whole. CropIndex files the knots, back stitches and
 * Rhodes of one source into squares once, so repeated crops look only at elements near each piece.
 * CropCsc scans everything.
 */
#include "core/design/crop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace loomgate {
namespace {

// Inside is strictly within the rectangle, Border is on an edge of the closed rectangle, and
// Outside is beyond it.
enum class Where { Inside, Border, Outside };

Where Classify(const TPoint& p, const CropRect& r) {
    const std::int64_t x = p.X, y = p.Y;
    if (x > r.x1 && x < r.x2 && y > r.y1 && y < r.y2) return Where::Inside;
    const bool onVertical = (x == r.x1 || x == r.x2) && y >= r.y1 && y <= r.y2;
    const bool onHorizontal = (y == r.y1 || y == r.y2) && x >= r.x1 && x <= r.x2;
    return onVertical || onHorizontal ? Where::Border : Where::Outside;
}

// The point where the segment from `inside` to `outside` leaves the rectangle; the left,
// right, top and bottom sides are tried in this order.
std::optional<TPoint> CrossingPoint(const TPoint& inside, const TPoint& outside,
                                    const CropRect& r) {
    const double px = inside.X, py = inside.Y;
    const double dx = static_cast<double>(outside.X) - px, dy = static_cast<double>(outside.Y) - py;
    // The fraction t of the way from the inside point to the outside one at which a coordinate
    // reaches side.
    auto across = [&](double side, double from, double delta) { return (side - from) / delta; };
    auto vertical = [&](std::int64_t x) -> std::optional<TPoint> {
        const double t = across(static_cast<double>(x), px, dx);
        if (t < 0 || t > 1) return std::nullopt;
        const double y = py + t * dy;
        // The crossing must land on this side, corners included; otherwise it is another side that
        // is crossed.
        if (y < static_cast<double>(r.y1) || y > static_cast<double>(r.y2)) return std::nullopt;
        // Example: from (2, 2) to (12, 5) against x2 = 10, t = 0.8 and y = 4.4, which rounds to 4.
        return TPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(RoundHalfEven(y))};
    };
    auto horizontal = [&](std::int64_t y) -> std::optional<TPoint> {
        const double t = across(static_cast<double>(y), py, dy);
        if (t < 0 || t > 1) return std::nullopt;
        const double x = px + t * dx;
        if (x < static_cast<double>(r.x1) || x > static_cast<double>(r.x2)) return std::nullopt;
        return TPoint{static_cast<std::int32_t>(RoundHalfEven(x)), static_cast<std::int32_t>(y)};
    };
    std::optional<TPoint> c;
    // Only sides the outside point lies beyond are tried. The inside point is strictly within, so
    // dx or dy is nonzero there. Past a corner, the first side that yields a point on the
    // rectangle wins.
    if (outside.X < r.x1 && dx != 0) c = vertical(r.x1);
    if (!c && outside.X > r.x2 && dx != 0) c = vertical(r.x2);
    if (!c && outside.Y < r.y1 && dy != 0) c = horizontal(r.y1);
    if (!c && outside.Y > r.y2 && dy != 0) c = horizontal(r.y2);
    return c;
}

TPoint Moved(const TPoint& p, const CropRect& r) {
    return {static_cast<std::int32_t>(p.X - r.x1), static_cast<std::int32_t>(p.Y - r.y1)};
}

// Cells of to whose source lies outside from are left untouched.
void CopyCells(const CellMap& from, CellMap& to, std::int64_t dx, std::int64_t dy) {
    for (std::int32_t y = 0; y < to.height(); ++y) {
        const std::int64_t sy = y + dy;
        if (sy < 0 || sy >= from.height()) continue;
        for (std::int32_t x = 0; x < to.width(); ++x) {
            const std::int64_t sx = x + dx;
            if (sx >= 0 && sx < from.width()) {
                to.set(x, y, from.at(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
            }
        }
    }
}

}  // namespace

// Rounds ties to the even integer: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// A segment with both ends inside or on the border is kept whole. One with an end strictly inside
// and the other outside is cut at the crossing. Every other case is dropped, including a border
// end joined to an outside end and a segment passing through with both ends outside.
std::optional<TBackStitch> CutSegment(const TBackStitch& segment, const CropRect& rect) {
    const Where a = Classify(segment.FromPoint, rect);
    const Where b = Classify(segment.ToPoint, rect);
    TBackStitch result = segment;
    if (a != Where::Outside && b != Where::Outside) {
        result.FromPoint = Moved(segment.FromPoint, rect);
        result.ToPoint = Moved(segment.ToPoint, rect);
        return result;
    }
    const bool aInside = a == Where::Inside && b == Where::Outside;
    const bool bInside = b == Where::Inside && a == Where::Outside;
    if (!aInside && !bInside) return std::nullopt;
    const TPoint& inside = aInside ? segment.FromPoint : segment.ToPoint;
    const TPoint& outside = aInside ? segment.ToPoint : segment.FromPoint;
    const auto crossing = CrossingPoint(inside, outside, rect);
    if (!crossing) return std::nullopt;
    // The kept part always runs from the inside end to the crossing, so a segment that ran inward
    // comes out reversed.
    result.FromPoint = Moved(inside, rect);
    result.ToPoint = Moved(*crossing, rect);
    return result;
}

namespace {

// Calls `use(i)` for every position of a list of `size` elements, or only for those in `only`.
template <class Use>
void ForEach(std::size_t size, const std::vector<std::uint32_t>* only, Use use) {
    if (only) {
        for (const std::uint32_t i : *only) use(i);
    } else {
        for (std::size_t i = 0; i < size; ++i) use(i);
    }
}

// The crop, looking at every element of the source, or only at the candidates.
cscFile CropDesign(const cscFile& source, std::int32_t X, std::int32_t Y, std::int32_t W,
                   std::int32_t H, const CropIndex* index) {
    // Only negative sizes throw. The rectangle is in half-cells and computed in int64; for
    // example, X = 3 and W = 4 span 6 to 14.
    if (W < 0 || H < 0) throw std::invalid_argument("CropCsc: negative piece size");
    const CropRect rect{2 * std::int64_t{X}, 2 * std::int64_t{Y}, 2 * (std::int64_t{X} + W),
                        2 * (std::int64_t{Y} + H)};
    CropIndex::Candidates candidates;
    if (index) candidates = index->candidatesNear(rect.x1, rect.y1, rect.x2, rect.y2);
    cscFile piece;
    piece.width = W;
    piece.height = H;
    piece.Colors = source.Colors;
    piece.Pixels = CellMap(W, H);
    CopyCells(source.Pixels, piece.Pixels, X, Y);
    if (!source.QuarterStitchesPixels.empty()) {
        piece.QuarterStitchesPixels = CellMap(2 * W, 2 * H);
        // Quarter cells shift by the rectangle's half-cell corner, 2X and 2Y.
        CopyCells(source.QuarterStitchesPixels, piece.QuarterStitchesPixels, rect.x1, rect.y1);
    }
    // Half-open inside the design, so a knot on the line between two pieces is sewn once; a
    // piece that reaches the design's right or bottom edge also takes the knots on that edge,
    // which no piece follows to take them.
    const bool reachesRight = std::int64_t{X} + W == source.width;
    const bool reachesBottom = std::int64_t{Y} + H == source.height;
    ForEach(source.frenchKnots.size(), index ? &candidates.knots : nullptr, [&](std::size_t i) {
        const TFrenchKnot& knot = source.frenchKnots[i];
        const std::int64_t x = knot.Center.X, y = knot.Center.Y;
        // Example: a design 20 cells wide cut at X = 0 and X = 10 with W = 10. A knot at x = 20
        // half-cells goes only to the second piece. A knot at x = 40 also goes to the second,
        // because that piece reaches the right edge.
        const bool inX = (x >= rect.x1 && x < rect.x2) || (reachesRight && x == rect.x2);
        const bool inY = (y >= rect.y1 && y < rect.y2) || (reachesBottom && y == rect.y2);
        if (inX && inY) {
            TFrenchKnot moved = knot;
            moved.Center = Moved(knot.Center, rect);
            piece.frenchKnots.push_back(moved);
        }
    });
    ForEach(source.BackStitches.size(), index ? &candidates.backStitches : nullptr,
            [&](std::size_t i) {
                if (auto cut = CutSegment(source.BackStitches[i], rect))
                    piece.BackStitches.push_back(*cut);
            });
    ForEach(source.Rhodes.size(), index ? &candidates.rhodes : nullptr, [&](std::size_t i) {
        const TRhode& rhode = source.Rhodes[i];
        // Other fields are copied; only segments that survive clipping are kept, and a Rhodes with
        // none left is dropped.
        TRhode copy = rhode;
        copy.stitches.clear();
        for (const auto& segment : rhode.stitches) {
            if (auto cut = CutSegment(segment, rect)) copy.stitches.push_back(*cut);
        }
        if (!copy.stitches.empty()) piece.Rhodes.push_back(std::move(copy));
    });
    // Part stitches are taken whole, with their cell.
    for (const TPartStitch& part : source.PartStitches) {
        const std::int64_t x = part.Cell.X, y = part.Cell.Y;
        // Part stitch cells are whole cells, tested half-open against X, Y, W and H directly.
        if (x < X || y < Y || x >= std::int64_t{X} + W || y >= std::int64_t{Y} + H) continue;
        TPartStitch moved = part;
        moved.Cell = {static_cast<std::int32_t>(x - X), static_cast<std::int32_t>(y - Y)};
        piece.PartStitches.push_back(moved);
    }
    return piece;
}

// Squares of 32 half-cells (16 cells): a hoop's piece covers a few dozen of them.
constexpr std::int64_t kSquare = 32;

}  // namespace

// Builds the same piece as CropIndex::crop, but examines every element of the source.
cscFile CropCsc(const cscFile& source, std::int32_t X, std::int32_t Y, std::int32_t W,
                std::int32_t H) {
    return CropDesign(source, X, Y, W, H, nullptr);
}

// A segment is kept only when one of its ends lies in the piece's closed rectangle (CutSegment),
// a knot only when its centre does: each element is sorted into the squares of its points. Points
// beyond the design go into the squares at its edge, as do the rectangles asked about, so that
// a point in a rectangle always lies in one of the rectangle's squares.
CropIndex::CropIndex(const cscFile& source) : source_(source) {
    // One square per 32 half-cells, plus one so that the far edge, 2 * width, has its own square.
    // For example, 40 cells wide gives 80 / 32 + 1 = 3 columns.
    columns_ = std::max<std::int64_t>(1, (2 * std::int64_t{source.width}) / kSquare + 1);
    rows_ = std::max<std::int64_t>(1, (2 * std::int64_t{source.height}) / kSquare + 1);
    // Knots are filed by their centre, back stitches by both ends, and Rhodes by every end of
    // every segment.
    knots_ = sortIntoSquares(source.frenchKnots.size(),
                             [&](std::size_t i, auto add) { add(source.frenchKnots[i].Center); });
    backStitches_ = sortIntoSquares(source.BackStitches.size(), [&](std::size_t i, auto add) {
        add(source.BackStitches[i].FromPoint);
        add(source.BackStitches[i].ToPoint);
    });
    rhodes_ = sortIntoSquares(source.Rhodes.size(), [&](std::size_t i, auto add) {
        for (const TBackStitch& segment : source.Rhodes[i].stitches) {
            add(segment.FromPoint);
            add(segment.ToPoint);
        }
    });
}

std::int64_t CropIndex::square(std::int64_t v, std::int64_t squares) const {
    // Out-of-range values clamp to an edge square. With 3 squares, -5 gives 0, 40 gives 1 and 500
    // gives 2.
    return std::clamp<std::int64_t>(v < 0 ? -1 : v / kSquare, 0, squares - 1);
}

template <class PointsOf>
CropIndex::Buckets CropIndex::sortIntoSquares(std::size_t count, PointsOf pointsOf) const {
    Buckets buckets;
    const std::size_t squares = static_cast<std::size_t>(columns_ * rows_);
    // Each element once per square, however many of its points lie there: the last element
    // entered into each square is remembered.
    std::vector<std::uint32_t> last(squares, UINT32_MAX);
    // counts[s + 1] first holds square s's element count. After the prefix sum it holds the start
    // of square s + 1.
    std::vector<std::uint32_t> counts(squares + 1, 0);
    auto squareOf = [&](const TPoint& p) {
        return static_cast<std::size_t>(square(p.Y, rows_) * columns_ + square(p.X, columns_));
    };
    for (std::size_t i = 0; i < count; ++i) {
        pointsOf(i, [&](const TPoint& p) {
            const std::size_t s = squareOf(p);
            // Elements are visited one at a time, so last[s] == i exactly when element i has
            // already entered square s.
            if (last[s] == i) return;
            last[s] = static_cast<std::uint32_t>(i);
            ++counts[s + 1];
        });
    }
    // For example, per-square counts 2, 0, 3 become starts 0, 2, 2, 5.
    for (std::size_t s = 0; s < squares; ++s) counts[s + 1] += counts[s];
    buckets.start = counts;
    buckets.entries.resize(counts[squares]);
    // The second pass repeats the first pass's visits, now placing each element at its square's
    // next free slot. counts[s] serves as the cursor, running from start[s] to start[s + 1].
    std::fill(last.begin(), last.end(), UINT32_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        pointsOf(i, [&](const TPoint& p) {
            const std::size_t s = squareOf(p);
            if (last[s] == i) return;
            last[s] = static_cast<std::uint32_t>(i);
            buckets.entries[counts[s]++] = static_cast<std::uint32_t>(i);
        });
    }
    return buckets;
}

void CropIndex::collect(const Buckets& buckets, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                        std::int64_t y2, std::vector<std::uint32_t>& out) const {
    // The query's corners are clamped into squares just like points, so a point beyond the design
    // that lies in the rectangle is found in an edge square.
    for (std::int64_t row = square(y1, rows_); row <= square(y2, rows_); ++row) {
        for (std::int64_t column = square(x1, columns_); column <= square(x2, columns_); ++column) {
            const std::size_t s = static_cast<std::size_t>(row * columns_ + column);
            // out is appended to, not cleared. An element filed in several visited squares appears
            // more than once until the sort and unique below.
            out.insert(out.end(), buckets.entries.begin() + buckets.start[s],
                       buckets.entries.begin() + buckets.start[s + 1]);
        }
    }
    // In the order of the source's list, each once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

CropIndex::Candidates CropIndex::candidatesNear(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                                std::int64_t y2) const {
    Candidates candidates;
    collect(knots_, x1, y1, x2, y2, candidates.knots);
    collect(backStitches_, x1, y1, x2, y2, candidates.backStitches);
    collect(rhodes_, x1, y1, x2, y2, candidates.rhodes);
    return candidates;
}

cscFile CropIndex::crop(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) const {
    return loomgate::CropDesign(source_, X, Y, W, H, this);
}

// Copies dimensions, colours, cell maps and stitch lists. Other cscFile fields, such as bg and
// usedColors, keep their defaults in the copy.
cscFile CloneCsc(const cscFile& source) {
    cscFile copy;
    copy.width = source.width;
    copy.height = source.height;
    copy.Colors = source.Colors;
    copy.Pixels = source.Pixels;
    copy.QuarterStitchesPixels = source.QuarterStitchesPixels;
    copy.frenchKnots = source.frenchKnots;
    copy.BackStitches = source.BackStitches;
    copy.PartStitches = source.PartStitches;
    for (const auto& rhode : source.Rhodes) copy.Rhodes.push_back(rhode);
    return copy;
}

}  // namespace loomgate
