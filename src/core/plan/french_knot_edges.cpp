/*
 * Adds the French knots of one colour to a stitch graph as short sub-unit edges around each knot's
 * centre. PlaceKnot maps a half-cell point into the graph's axes, and spokes and lines each add
 * their own edge set there.
 */
#include "core/plan/color_filter.h"
#include "core/plan/stitch_edges.h"

namespace loomgate {

namespace {

struct KnotCentre {
    std::int64_t a;  // plan y, sub-units
    std::int64_t b;  // plan x, sub-units
};

// The knot's centre in sub-units, or false for a centre outside the half-cell lattice (or a
// design without cells, where no knot fits).
bool PlaceKnot(const cscFile& design, int x, int y, bool rotateLeft, KnotCentre& centre) {
    const std::int64_t w2 = 2 * static_cast<std::int64_t>(design.width);
    const std::int64_t h2 = 2 * static_cast<std::int64_t>(design.height);
    std::int64_t px = x;
    std::int64_t py = y;
    if (px < 0 || py < 0 || px > w2 || py > h2 || w2 < 2 || h2 < 2) return false;
    // Off the border, so that every arm stays inside the piece.
    if (px <= 0) px += 1;
    // A border point moves one half-cell inward, so on a width-3 piece x 6 becomes 5 and the
    // one-sub-unit arms stay inside.
    if (px >= w2) px -= 1;
    if (py <= 0) py += 1;
    if (py >= h2) py -= 1;
    const std::int64_t p = rotateLeft ? py : px;
    const std::int64_t q = rotateLeft ? w2 - px : py;
    // Half-cells double into sub-units; turned left the axes swap and x counts from the far edge:
    // width 3, (px 1, py 4) gives centre (10, 8).
    centre = {2 * q, 2 * p};
    return true;
}

}  // namespace

bool AddFrenchKnotSpokes(const cscFile& design, int x, int y, bool rotateLeft, StitchGraph& graph) {
    KnotCentre c{};
    if (!PlaceKnot(design, x, y, rotateLeft, c)) return false;
    const GraphVertex centre = graph.vertexId(c.a, c.b);
    // One sub-unit out from the centre: four straight arms, then four diagonal ones.
    static constexpr int kArms[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                        {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& arm : kArms) graph.addEdge(centre, graph.vertexId(c.a + arm[0], c.b + arm[1]));
    return true;
}

bool AddFrenchKnotLines(const cscFile& design, int x, int y, bool rotateLeft, StitchGraph& graph) {
    KnotCentre c{};
    if (!PlaceKnot(design, x, y, rotateLeft, c)) return false;
    // Each line runs through the centre between opposite neighbours.
    static constexpr int kLines[4][4] = {
        {-1, 0, 1, 0}, {0, -1, 0, 1}, {-1, -1, 1, 1}, {-1, 1, 1, -1}};
    for (const auto& line : kLines) {
        graph.addEdge(graph.vertexId(c.a + line[0], c.b + line[1]),
                      graph.vertexId(c.a + line[2], c.b + line[3]));
    }
    return true;
}

std::int32_t AddFrenchKnotEdges(const cscFile& design, const TStitch& model, TAlphaColor color,
                                bool rotateLeft, StitchGraph& graph) {
    std::int32_t added = 0;
    for (const TFrenchKnot& knot : design.frenchKnots) {
        if (!ElementSewnInColor(knot.Color, model, color)) continue;
        const bool spokes =
            AddFrenchKnotSpokes(design, knot.Center.X, knot.Center.Y, rotateLeft, graph);
        const bool lines =
            AddFrenchKnotLines(design, knot.Center.X, knot.Center.Y, rotateLeft, graph);
        // PlaceKnot answers both calls alike, so a knot counts only when placed.
        if (spokes && lines) ++added;
    }
    return added;
}

}  // namespace loomgate
