/*
 * Builds the model's colour table from the design and counts how much each colour is used.
 * CountColorUsage works on a copy of the table: it zeroes the counts and maps every 16-bit cell
 * value to its entry once. It then counts cells, quarter cells, back stitches, knots, Rhodes
 * segments and part stitches, and collects and sorts the used colours. The model, the design's
 * usedColors and the list are replaced only after every count succeeds, so a ColorLookupError
 * leaves them as they were.
 */
#include "core/design/color_usage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/design/color_sort.h"

namespace loomgate {
namespace {

constexpr std::int64_t kCountMax = std::numeric_limits<std::int32_t>::max();

// floor(sqrt(dx^2 + dy^2)) for a stitch on the half-cell lattice, exact for every length a
// count can hold; longer stitches give a value above the count limit.
std::int64_t StitchLength(const TBackStitch& s) {
    const std::int64_t dx = std::llabs(std::int64_t{s.FromPoint.X} - s.ToPoint.X);
    const std::int64_t dy = std::llabs(std::int64_t{s.FromPoint.Y} - s.ToPoint.Y);
    // A difference above the int32 maximum already saturates the count. Capping here also keeps dx
    // * dx + dy * dy below 2^63.
    if (dx > kCountMax || dy > kCountMax) return kCountMax + 1;
    const auto sq = static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
    // The double square root can be off by one for large sums, so the loops correct it. For
    // example, dx = 1, dy = 1 gives sq = 2 and root 1.
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(sq)));
    while (root > 0 && root * root > sq) --root;
    while ((root + 1) * (root + 1) <= sq) ++root;
    return static_cast<std::int64_t>(root);
}

void Add(std::int32_t& count, std::int64_t amount) {
    // The sum is formed in int64, so it cannot wrap. Every caller passes a non-negative amount, so
    // only the upper bound needs clamping.
    count = static_cast<std::int32_t>(std::min(kCountMax, count + amount));
}

TColorInfo& Lookup(ColorTable<TColorInfo>& table, TAlphaColor color, const char* kind) {
    TColorInfo* info = table.find(color);
    if (!info) throw ColorLookupError(ColorNotInListMessage(kind, color));
    return *info;
}

// What a stored cell value (a signed 16-bit number) counts for: nothing for -1 and values that
// are not a colour index of the design, else the table entry of that colour's matchColor
// (nullptr when the table lacks it, which fails only when such a cell is counted).
struct CellTarget {
    bool isColor = false;
    TColorInfo* entry = nullptr;
    TAlphaColor color = 0;
};

std::vector<CellTarget> TargetsByCellValue(const cscFile& design, ColorTable<TColorInfo>& table) {
    // One slot per int16 cell value, at value + 32768. Design indices outside that range cannot
    // appear in a cell and are skipped.
    std::vector<CellTarget> targets(65536);
    for (const auto& [index, color] : design.Colors) {
        if (index >= -32768 && index <= 32767) {
            // The slot keeps the address of an entry inside table. No entry is added to table
            // while the targets are in use, so the addresses stay valid.
            targets[static_cast<std::size_t>(index + 32768)] = {true, table.find(color.matchColor),
                                                                color.matchColor};
        }
    }
    return targets;
}

void CountCells(const CellMap& map, std::int32_t width, std::int32_t height,
                const std::vector<CellTarget>& targets) {
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const CellTarget& t = targets[static_cast<std::size_t>(map.at(x, y) + 32768)];
            if (!t.isColor) continue;
            if (!t.entry) throw ColorLookupError(ColorNotInListMessage("cross", t.color));
            Add(t.entry->colorCount, 1);
        }
    }
}

void CountStitch(const TBackStitch& s, TAlphaColor color, ColorTable<TColorInfo>& table,
                 const char* kind) {
    TColorInfo& info = Lookup(table, color, kind);
    const std::int64_t length = StitchLength(s);
    Add(info.colorCount, length);
    Add(info.backStitchesCount, length);
}

}  // namespace

std::string ColorNotInListMessage(const std::string& kind, TAlphaColor color) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%08X", static_cast<unsigned>(color));
    return "The " + (kind.empty() ? std::string() : kind + " ") + "color " + hex + " " +
           kColorNotInListText;
}

void BuildColorTable(const cscFile& design, TStitch& model) {
    model.BackGroundColor = static_cast<TAlphaColor>(design.bg);
    model.Colors.clear();
    for (const auto& [index, color] : design.Colors) {
        const TColorInfo* stored = model.Colors.find(color.matchColor);
        // A later colour replaces the stored one only when it has a symbol and the stored one
        // lacks one. insert_or_assign keeps the key's first position.
        if (!stored || (color.charID != -1 && stored->charID == -1)) {
            model.Colors.insert_or_assign(color.matchColor, color);
        }
    }
}

void CountColorUsage(cscFile& design, TStitch& model, ColorSymbolList& list) {
    // Counting and sorting happen on this copy, which is moved into the model only at the end.
    ColorTable<TColorInfo> table = model.Colors;
    for (auto& [key, info] : table) {
        info.colorCount = 0;
        info.quarterStitchesCount = 0;
        info.backStitchesCount = 0;
    }
    const auto targets = TargetsByCellValue(design, table);
    CountCells(design.Pixels, design.width, design.height, targets);
    // Quarter positions use the half-cell grid, twice the cells in each direction.
    CountCells(design.QuarterStitchesPixels, 2 * design.width, 2 * design.height, targets);
    for (const auto& s : design.BackStitches) CountStitch(s, s.Color, table, "back stitch");
    for (const auto& knot : design.frenchKnots)
        Add(Lookup(table, knot.Color, "French knot").colorCount, 1);
    for (const auto& rhode : design.Rhodes) {
        for (const auto& segment : rhode.stitches)
            CountStitch(segment, rhode.color, table, "Rhodes stitch");
    }
    for (const auto& part : design.PartStitches)
        Add(Lookup(table, part.Color, "part stitch").colorCount, 1);

    ColorSymbolList used;
    for (const auto& [key, info] : table) {
        // Colours counted zero stay in the table but are left out of the list.
        if (info.colorCount > 0) used.push_back(TColorSymbols{key, 0});
    }
    arrColorsSort(used, table);

    model.Colors = std::move(table);
    model.fUsedColors = static_cast<std::int32_t>(used.size());
    design.usedColors = model.fUsedColors;
    list = std::move(used);
}

}  // namespace loomgate
