/*
 * Renders a design into an ARGB image in layers. IndexColors turns each colour index into a pixel
 * value through a table with one entry per 16-bit index. FillCells paints every cell as a square,
 * and FillQuarters paints coloured half-cell squares over those cells. QPainter then draws the
 * part stitch legs, Rhodes segments, French knots and back stitches in that order, so each later
 * layer covers the earlier ones. Pen widths and the knot radius scale with the cell size relative
 * to kDesignPictureCellSize.
 */
#include "qt/picture/design_picture.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/design/part_stitches.h"

namespace loomgate {

namespace {

// Colour index -> pixel value; 0 (transparent) for an index without a colour.
class IndexColors {
  public:
    // Colour indices outside the 16-bit range are not stored, and lookups clamp, so such an index
    // reads an edge slot.
    explicit IndexColors(const cscFile& design) : values_(65536, 0) {
        for (const auto& [index, color] : design.Colors)
            if (index >= -32768 && index <= 32767) values_[slot(index)] = color.matchColor;
    }
    // Cells: -1 is the background. Quarter positions: -1 leaves the cell as it is.
    QRgb cell(std::int32_t index, QRgb background) const {
        return index == -1 ? background : values_[slot(index)];
    }
    QRgb quarter(std::int32_t index) const { return index == -1 ? 0 : values_[slot(index)]; }

  private:
    static std::size_t slot(std::int32_t index) {
        // The index is shifted by 32768: -32768 goes to slot 0, -1 to 32767, and 32767 to 65535.
        return static_cast<std::size_t>(std::clamp(index, -32768, 32767) + 32768);
    }
    std::vector<QRgb> values_;
};

void FillCells(QImage& picture, const cscFile& design, const IndexColors& colors, int cell) {
    // The top byte is forced to 0xFF, so the background is opaque whatever alpha bg holds.
    const QRgb background = 0xFF000000u | static_cast<QRgb>(design.bg);
    const int width = picture.width();
    std::vector<QRgb> line(static_cast<std::size_t>(width));
    for (std::int32_t y = 0; y < design.height; ++y) {
        for (std::int32_t x = 0; x < design.width; ++x) {
            const QRgb value = colors.cell(design.Pixels.at(x, y), background);
            // Cell x covers pixels x*cell up to x*cell+cell-1 of the row; with cell 16, x 3 fills
            // pixels 48 to 63.
            std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x) * cell, cell, value);
        }
        // Every pixel of a cell has one value, so the finished row is copied unchanged into all
        // cell scan lines of cell row y.
        for (int row = 0; row < cell; ++row)
            std::memcpy(picture.scanLine(y * cell + row), line.data(), line.size() * sizeof(QRgb));
    }
}

void FillQuarters(QImage& picture, const cscFile& design, const IndexColors& colors, int cell) {
    const CellMap& quarters = design.QuarterStitchesPixels;
    if (quarters.empty()) return;
    const int half = cell / 2;
    // Quarter positions are half-cell squares, two per cell edge; the limits keep writes inside
    // the picture.
    const std::int32_t columns = std::min(quarters.width(), 2 * design.width);
    const std::int32_t rows = std::min(quarters.height(), 2 * design.height);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            const QRgb value = colors.quarter(quarters.at(x, y));
            // A zero value (index -1, or an index without a colour) leaves the cell colour
            // showing.
            if (value == 0) continue;
            for (int row = 0; row < half; ++row) {
                // With cell 16, quarter (3, 2) fills an 8 x 8 block starting at pixel (24, 16).
                auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y * half + row));
                std::fill_n(pixels + static_cast<std::ptrdiff_t>(x) * half, half, value);
            }
        }
    }
}

}  // namespace

int DesignPictureCellSize(std::int32_t width, std::int32_t height) {
    // Negative sides count as zero, and the 64-bit product cannot overflow.
    const std::int64_t cells = std::int64_t{std::max(width, 0)} * std::max(height, 0);
    // For 1000 x 1000 cells, 16 needs 256,000,000 pixels; the loop steps down to 8, whose
    // 64,000,000 pixels fit.
    int cell = kDesignPictureCellSize;
    while (cell > 2 && cells * cell * cell > kMaxDesignPicturePixels) cell -= 2;
    return cell;
}

QImage BuildDesignPicture(const cscFile& design) {
    return BuildDesignPicture(design, DesignPictureCellSize(design.width, design.height));
}

QImage BuildDesignPicture(const cscFile& design, int cell) {
    if (design.width <= 0 || design.height <= 0) return QImage();
    QImage picture(design.width * cell, design.height * cell, QImage::Format_ARGB32_Premultiplied);
    // A picture too large to allocate is returned null and undrawn.
    if (picture.isNull()) return picture;
    const IndexColors colors(design);
    FillCells(picture, design, colors, cell);
    FillQuarters(picture, design, colors, cell);

    // Half-cell lattice point (X, Y) lies at pixel (X * cell / 2, Y * cell / 2).
    const double step = cell / 2.0;
    // The scale is 1 at 16 px per cell; at cell 8, line widths and the knot radius become 2 px.
    const double scale = cell / static_cast<double>(kDesignPictureCellSize);
    const auto at = [step](const TPoint& p) { return QPointF(p.X * step, p.Y * step); };
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto line = [&](const TBackStitch& stitch, TAlphaColor color) {
        painter.setPen(
            QPen(QColor::fromRgba(color), 4.0 * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(at(stitch.FromPoint), at(stitch.ToPoint));
    };
    // Half and three-quarter stitches: their legs as wide as the cross's.
    for (const TPartStitch& part : design.PartStitches) {
        // At 16 px per cell the legs are 4.8 px wide, with round ends.
        painter.setPen(QPen(QColor::fromRgba(part.Color), 0.3 * cell, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        for (const TPartLeg& leg : PartStitchLegs(part)) painter.drawLine(at(leg.From), at(leg.To));
    }
    for (const TRhode& rhode : design.Rhodes)
        for (const TBackStitch& segment : rhode.stitches) line(segment, rhode.color);
    // Knots are filled discs with no outline.
    painter.setPen(Qt::NoPen);
    const double radius = 4.0 * scale;
    for (const TFrenchKnot& knot : design.frenchKnots) {
        painter.setBrush(QColor::fromRgba(knot.Color));
        painter.drawEllipse(at(knot.Center), radius, radius);
    }
    for (const TBackStitch& stitch : design.BackStitches) line(stitch, stitch.Color);
    return picture;
}

}  // namespace loomgate
