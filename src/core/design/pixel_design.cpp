/*
 * Turns an already decoded picture into a design. CheckPixelPictureSize bounds width and height,
 * and callers can run it before decoding. DesignFromPixels then makes two passes over the pixels.
 * The first pass collects the distinct opaque colours in order of first appearance, refuses too
 * many, and names one thread per colour after its hex value. The second pass stores each opaque
 * pixel's colour index in its cell.
 */
#include "core/design/pixel_design.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/design/design_reader.h"

namespace loomgate {

void CheckPixelPictureSize(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0 || width > kMaxDesignSide || height > kMaxDesignSide ||
        std::int64_t{width} * height > kMaxDesignCells) {
        throw DesignReadError("The picture is too large: " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels, at most " +
                              std::to_string(kMaxDesignCells) + " pixels");
    }
}

cscFile DesignFromPixels(std::int32_t width, std::int32_t height,
                         const std::vector<TAlphaColor>& pixels) {
    CheckPixelPictureSize(width, height);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw DesignReadError("The picture's pixels do not fill its size");
    // Count the colours first: a picture with too many is refused with their number.
    std::unordered_map<TAlphaColor, std::int32_t> keys;
    std::vector<TAlphaColor> order;
    for (const TAlphaColor pixel : pixels) {
        // Only alpha 0 means transparent: such a pixel adds no colour and its cell stays empty.
        // Any other alpha counts, and the mask drops it, so 0x80FF0000 and 0xFFFF0000 become one
        // colour.
        if ((pixel >> 24) == 0) continue;
        const TAlphaColor rgb = pixel & 0x00FFFFFFu;
        // emplace inserts only on first sight, with the count so far as index, so the first colour
        // gets 0, the next 1, and so on.
        if (keys.emplace(rgb, static_cast<std::int32_t>(order.size())).second) order.push_back(rgb);
    }
    if (order.size() > static_cast<std::size_t>(kMaxPixelPictureColors)) {
        throw DesignReadError("The picture has " + std::to_string(order.size()) + " " +
                              kTooManyPictureColorsText + " " +
                              std::to_string(kMaxPixelPictureColors) + " can become thread colors");
    }
    cscFile design;
    design.width = width;
    design.height = height;
    design.designGrid = kPixelPictureGrid;
    design.bg = 0x00FFFFFF;
    design.SaveDateTime = kUnknownSaveDateTime;
    for (std::size_t key = 0; key < order.size(); ++key) {
        char hex[8];
        // Six hex digits plus the terminator fill the 8-byte buffer; 0x1A2B3C gives "1A2B3C".
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(order[key]));
        TColorInfo& color = design.Colors[static_cast<std::int32_t>(key)];
        color.colorName = std::string("#") + hex;
        color.colorID = hex;
        color.matchColor = 0xFF000000u | order[key];
        color.orderID = static_cast<std::int32_t>(key);
    }
    design.Pixels = CellMap(width, height);
    // The quarter-stitch map is twice as wide and tall as the cells and is left empty.
    design.QuarterStitchesPixels = CellMap(2 * width, 2 * height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const TAlphaColor pixel = pixels[static_cast<std::size_t>(y) * width + x];
            // at cannot miss: the first pass recorded every opaque pixel's colour under the same
            // mask.
            if ((pixel >> 24) != 0) design.Pixels.set(x, y, keys.at(pixel & 0x00FFFFFFu));
        }
    }
    return design;
}

}  // namespace loomgate
