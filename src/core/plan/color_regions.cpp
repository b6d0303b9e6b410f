#include "core/plan/color_regions.h"

#include <algorithm>

namespace loomgate {

namespace {

constexpr std::uint32_t kNoRegion = UINT32_MAX;

}  // namespace

ColorRegions::ColorRegions(const cscFile& design, const TStitch& model, bool rotateLeft)
    : range_(design), slotOfIndex_(static_cast<std::size_t>(range_.size), -1) {
    // The same matching as the grid builders: an index counts when it is a key of Colors and
    // its matchColor is not the background; indexes of one matchColor share a slot.
    for (const auto& [index, info] : design.Colors) {
        const std::int32_t place = range_.slot(index);
        if (place < 0 || info.matchColor == model.BackGroundColor) continue;
        const auto [it, added] =
            slotOf_.emplace(info.matchColor, static_cast<std::int32_t>(slotOf_.size()));
        slotOfIndex_[static_cast<std::size_t>(place)] = it->second;
    }
    fill(cross_, design.Pixels, design.width, design.height, rotateLeft);
    fill(quarter_, design.QuarterStitchesPixels, 2 * design.width, 2 * design.height, rotateLeft);
}

// Position (i, j) of the turned grid holds cell (x, y) = (i, j); turned left it holds
// (x, y) = (width - 1 - j, i).
void ColorRegions::fill(Lattice& lattice, const CellMap& map, std::int32_t width,
                        std::int32_t height, bool rotateLeft) {
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    const auto h = static_cast<std::size_t>(std::max(height, 0));
    lattice.rows = rotateLeft ? h : w;
    lattice.cols = rotateLeft ? w : h;
    lattice.slotAt.assign(lattice.rows * lattice.cols, -1);
    lattice.label.assign(lattice.rows * lattice.cols, kNoRegion);
    lattice.positions.assign(slotOf_.size(), {});
    if (slotOfIndex_.empty()) return;
    std::uint32_t p = 0;
    for (std::size_t i = 0; i < lattice.rows; ++i) {
        for (std::size_t j = 0; j < lattice.cols; ++j, ++p) {
            const auto x = static_cast<std::int32_t>(rotateLeft ? w - 1 - j : i);
            const auto y = static_cast<std::int32_t>(rotateLeft ? i : j);
            const std::int32_t offset = range_.slot(map.at(x, y));
            if (offset < 0) continue;
            const std::int32_t slot = slotOfIndex_[static_cast<std::size_t>(offset)];
            if (slot < 0) continue;
            lattice.slotAt[p] = slot;
            lattice.positions[static_cast<std::size_t>(slot)].push_back(p);
        }
    }
}

std::vector<GridRegion> ColorRegions::regions(TAlphaColor color, bool full) {
    const auto it = slotOf_.find(color);
    if (it == slotOf_.end()) return {};
    return search(full ? cross_ : quarter_, it->second);
}

// Breadth-first search from every unlabelled position in scan order, as FindRegions does,
// then a second pass over the sorted list hands every region its positions in scan order.
// The labels are cleared again afterwards, so the lattice is ready for the next colour.
std::vector<GridRegion> ColorRegions::search(Lattice& lattice, std::int32_t slot) {
    const std::vector<std::uint32_t>& positions = lattice.positions[static_cast<std::size_t>(slot)];
    std::vector<GridRegion> regions;
    if (positions.empty()) return regions;
    const std::size_t rows = lattice.rows;
    const std::size_t cols = lattice.cols;
    std::vector<std::uint32_t> queue;
    queue.reserve(positions.size());
    for (const std::uint32_t start : positions) {
        if (lattice.label[start] != kNoRegion) continue;
        const auto id = static_cast<std::uint32_t>(regions.size());
        regions.push_back(GridRegion{rows, cols, {}});
        queue.clear();
        queue.push_back(start);
        lattice.label[start] = id;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t q = queue[head];
            const std::size_t i = q / cols;
            const std::size_t j = q % cols;
            auto visit = [&](std::uint32_t r) {
                if (lattice.slotAt[r] == slot && lattice.label[r] == kNoRegion) {
                    lattice.label[r] = id;
                    queue.push_back(r);
                }
            };
            if (i > 0) visit(q - static_cast<std::uint32_t>(cols));
            if (i + 1 < rows) visit(q + static_cast<std::uint32_t>(cols));
            if (j > 0) visit(q - 1);
            if (j + 1 < cols) visit(q + 1);
        }
    }
    for (const std::uint32_t p : positions) {
        regions[lattice.label[p]].cells.emplace_back(static_cast<int>(p / cols),
                                                     static_cast<int>(p % cols));
        lattice.label[p] = kNoRegion;
    }
    return regions;
}

}  // namespace loomgate
