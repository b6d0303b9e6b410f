/*
 * Reads an XML chart whose root element is "chart" from bytes or a file into a cscFile, taking
 * size and grid from "properties", colours from "palette" and stitches from the full, part, back
 * stitch and ornament lists. ReadOxsBytes parses the document with pugixml and hands the chart to
 * an OxsReader, whose read() runs in a fixed order: the properties size the design, the palette
 * fills keys_, the cell maps are made, then each stitch list looks its colours up through keys_.
 * Everything skipped or adjusted is counted in an OxsNotes, which lines() turns into sentences.
 * The model's title and comments and the caller's notes are written only after reading succeeds,
 * so a DesignReadError leaves them as they were. Numbers are parsed without the locale, with "."
 * or "," as decimal separator.
 */
#include "core/design/oxs_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <string_view>
#include <utility>

#include "core/design/design_reader.h"

namespace loomgate {
namespace {

// ORed onto the 24-bit value Rgb returns to make an opaque ARGB colour.
constexpr TAlphaColor kOpaque = 0xFF000000u;
constexpr TAlphaColor kMissingColor = 0xFFFF00FFu;  // magenta, as the format asks
constexpr std::int32_t kDefaultSide = 100;          // the format's default chart size
// Kept apart from -1 (no colour given) so a part stitch can be refused for an unknown index yet
// accepted with one colour absent.
constexpr std::int32_t kUnknownColor = -2;          // a colour the palette does not hold

// Every damaged-chart message starts with kDamagedOxsText.
[[noreturn]] void Damaged(const std::string& what) {
    throw DesignReadError(kDamagedOxsText + what);
}

// Only ASCII space, tab, CR and LF are trimmed; any other white space stays part of the value.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII only, so attribute values compare without regard to case or locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A decimal number as the programs write them: "." or "," before the fraction, an optional sign
// and exponent; independent of the locale. Nothing for any other text or a value out of range.
std::optional<double> Number(std::string_view text) {
    text = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double mantissa = 0;
    int exponent = 0, digits = 0, significant = 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            // At most 17 significant digits reach the mantissa; later whole digits only raise the
            // exponent and later fraction digits are dropped. Leading zeros are not significant,
            // but fraction zeros still lower the exponent: "0.05" gives mantissa 5, exponent -2.
            if (significant < 17) {
                mantissa = mantissa * 10 + (c - '0');
                if (mantissa > 0) ++significant;
                if (fraction) --exponent;
            } else if (!fraction) {
                ++exponent;
            }
        } else if ((c == '.' || c == ',') && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    // A sign or separator alone, such as "-" or ",", has no digit and is refused.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        int value = 0;
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Exponent digits stop accumulating near 10000 so the int cannot overflow; such an
            // exponent is refused or turned to 0 below anyway.
            if (value < 10000) value = value * 10 + (text[i] - '0');
        }
        if (i == start) return std::nullopt;
        exponent += negativeExponent ? -value : value;
    }
    // Trailing text such as "12px" is refused, as is any exponent above 400; below -400 the value
    // becomes 0. Example "1,5e2": mantissa 15, exponent -1 + 2 = 1, value 150.
    if (i != text.size() || exponent > 400) return std::nullopt;
    const double value = exponent < -400 ? 0.0 : mantissa * std::pow(10.0, exponent);
    // Catches overflow that the exponent limit lets through, such as a 17-digit mantissa times
    // 10^300.
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> NumberAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return std::nullopt;
    return Number(attribute.value());
}

// A whole number within Int32; nothing for a fraction or any other text.
std::optional<std::int32_t> WholeNumber(const pugi::xml_node& node, const char* name) {
    // "3.0" passes as 3 because only the value is tested; "3.5" is refused, and the magnitude
    // limit keeps the cast defined.
    const std::optional<double> value = NumberAttribute(node, name);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// "TRUE", "True" and "true" alike.
std::optional<bool> Boolean(const pugi::xml_node& node, const char* name) {
    // An absent attribute reads as empty text and gives nothing.
    const std::string value = Lower(Trimmed(node.attribute(name).value()));
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

// "RRGGBB" (a leading "#" tolerated); nothing for "nil", an empty or any other value.
std::optional<TAlphaColor> Rgb(std::string_view text) {
    // Returns 0x00RRGGBB without alpha; callers add it. "nil" fails the length test.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    TAlphaColor rgb = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Each hex digit shifts in four bits: "FF8000" gives 0xFF8000.
        rgb = rgb << 4 | static_cast<TAlphaColor>(digit);
    }
    return rgb;
}

// The first character of UTF-8 text as a code point (0 when there is none or it is malformed).
std::uint32_t FirstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead;
    // A continuation byte as lead gives length 0 and so 0.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() < length) return 0;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // Example "é" (C3 A9): 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    return code;
}

// "DMC    310", "DMC 310", "DMC 158 [+]": the brand, then the number (the last word). A blend's
// "[+]" is dropped.
std::pair<std::string, std::string> BrandAndNumber(std::string_view text) {
    // Example "DMC 158 [+]": the blend mark and the space before it go, leaving ("DMC", "158");
    // "310" alone gives ("", "310").
    text = Trimmed(text);
    constexpr std::string_view kBlend = "[+]";
    if (text.size() >= kBlend.size() && text.substr(text.size() - kBlend.size()) == kBlend)
        text = Trimmed(text.substr(0, text.size() - kBlend.size()));
    const std::size_t space = text.find_last_of(" \t");
    if (space == std::string_view::npos) return {std::string(), std::string(text)};
    return {std::string(Trimmed(text.substr(0, space))), std::string(text.substr(space + 1))};
}

// One reader per chart: read() fills keys_ in readPalette before any stitch reader uses key(), and
// comments() is filled by readProperties.
class OxsReader {
  public:
    OxsReader(const pugi::xml_node& chart, OxsNotes& notes) : chart_(chart), notes_(notes) {}

    cscFile read() {
        cscFile design;
        design.SaveDateTime = kUnknownSaveDateTime;
        // Properties first, since width and height size the cell maps below.
        readProperties(design);
        // The palette must come before the stitches: they map indexes through keys_ and look
        // colours up with Colors.at.
        readPalette(design);
        design.Pixels = CellMap(design.width, design.height);
        // One entry per quarter cell, addressed by half-cell coordinates as readOrnaments writes
        // it.
        design.QuarterStitchesPixels = CellMap(2 * design.width, 2 * design.height);
        readFullStitches(design);
        readPartStitches(design);
        readBackStitches(design);
        readOrnaments(design);
        return design;
    }

    // The author, copyright and instructions lines.
    std::vector<std::string>& comments() { return comments_; }

  private:
    void readProperties(cscFile& design) {
        const pugi::xml_node properties = chart_.child("properties");
        const std::int64_t width = side(properties, "chartwidth");
        const std::int64_t height = side(properties, "chartheight");
        // The product is taken in 64 bits so 65536 x 65536 cannot overflow; each side fitting is
        // not enough, e.g. 3000 x 2000 = 6,000,000 cells is refused.
        if (width > kMaxDesignSide || height > kMaxDesignSide || width * height > kMaxDesignCells) {
            throw DesignReadError(std::string(kOxsTooLargeText) + " " + std::to_string(width) +
                                  " x " + std::to_string(height) + " cells, at most " +
                                  std::to_string(kMaxDesignCells) + " cells and " +
                                  std::to_string(kMaxDesignSide) + " on a side");
        }
        design.width = static_cast<std::int32_t>(width);
        design.height = static_cast<std::int32_t>(height);
        // The instructions go both to Description and, unlabelled, to the comment lines.
        design.Title = properties.attribute("charttitle").value();
        design.Description = properties.attribute("instructions").value();
        for (const auto& [attribute, label] :
             {std::pair{"author", "Author: "}, std::pair{"copyright", "Copyright: "},
              std::pair{"instructions", ""}}) {
            const std::string_view value = Trimmed(properties.attribute(attribute).value());
            // Empty or absent attributes add no comment line.
            if (!value.empty()) comments_.push_back(label + std::string(value));
        }
        // Stitches per inch of the cloth give the edge of a cell; a value no cloth has is
        // taken as not given.
        const std::optional<double> perInch = NumberAttribute(properties, "stitchesperinch");
        // Example 14 per inch: 25400 / 14 = 1814.29, rounded to 1814, gives a 1.814 mm cell.
        // Outside 1 to 100 the design's own grid value stays.
        if (perInch && *perInch >= 1 && *perInch <= 100)
            design.designGrid = std::round(25400.0 / *perInch) / 1000.0;
    }

    // A side of the chart; beyond a billion it is the same refusal.
    static std::int64_t side(const pugi::xml_node& properties, const char* name) {
        // Only an absent attribute takes the default; one present but empty is damaged.
        if (!properties.attribute(name)) return kDefaultSide;
        const std::optional<double> value = NumberAttribute(properties, name);
        if (!value || *value != std::floor(*value) || *value < 1) {
            Damaged(std::string("\"") + name + "\" is not a positive whole number (\"" +
                    properties.attribute(name).value() + "\")");
        }
        // Clamping keeps the cast defined; 1e9 still exceeds kMaxDesignSide, so the refusal quotes
        // a readable number.
        return static_cast<std::int64_t>(std::fmin(*value, 1e9));
    }

    void readPalette(cscFile& design) {
        const pugi::xml_node palette = chart_.child("palette");
        // The cloth is item 0, or without indexes the first item.
        bool clothFound = false;
        std::int32_t position = 0;
        TAlphaColor cloth = 0xFFFFFFu;
        // position counts every item, skipped ones too, so without indexes the nth item has index
        // n - 1.
        for (const pugi::xml_node& item : palette.children("palette_item")) {
            // An index that is not a whole number becomes kUnknownColor and is skipped as
            // negative.
            const std::int32_t index = item.attribute("index")
                                           ? WholeNumber(item, "index").value_or(kUnknownColor)
                                           : position;
            ++position;
            // Only the first index-0 item is the cloth; a later one is dropped by the test below.
            if (index == 0 && !clothFound) {
                clothFound = true;
                cloth = Rgb(item.attribute("color").value()).value_or(0xFFFFFFu);
                continue;
            }
            // For a repeated index the first item wins.
            if (index <= 0 || keys_.count(index) != 0) continue;
            if (static_cast<std::int32_t>(design.Colors.size()) >= kMaxOxsColors) {
                Damaged("more than " + std::to_string(kMaxOxsColors) + " colors in the palette");
            }
            // Keys are dense in palette order even where indexes have gaps: indexes 1, 5, 9 become
            // keys 0, 1, 2.
            const std::int32_t key = static_cast<std::int32_t>(design.Colors.size());
            keys_[index] = key;
            design.Colors[key] = color(item, key);
        }
        // The cloth colour is stored without alpha; without a readable value it is white.
        design.bg = static_cast<std::int32_t>(cloth & 0x00FFFFFFu);
    }

    TColorInfo color(const pugi::xml_node& item, std::int32_t key) {
        TColorInfo c;
        c.orderID = key;
        c.colorName = Trimmed(item.attribute("name").value());
        std::tie(c.colorPalette, c.colorID) = BrandAndNumber(item.attribute("number").value());
        c.colorSeries = "Standard";  // the format knows no series: the brand alone is shown
        const std::optional<TAlphaColor> rgb = Rgb(item.attribute("color").value());
        if (!rgb) ++notes_.defaultColors;
        c.matchColor = rgb ? kOpaque | *rgb : kMissingColor;
        // A symbol is a code point written as a number, or the character itself.
        const std::string_view symbol = Trimmed(item.attribute("symbol").value());
        std::uint32_t code = 0;
        // An all-digit symbol is a code point ("65" is "A"); "+5" or "5.0" is not all digits, so
        // its first character is taken.
        if (const std::optional<std::int32_t> number = WholeNumber(item, "symbol");
            number && !symbol.empty() && symbol.find_first_not_of("0123456789") == symbol.npos) {
            code = static_cast<std::uint32_t>(*number);
        } else {
            code = FirstCodePoint(symbol);
        }
        // Only code points above space that fit 16 bits and are no surrogate are kept; otherwise
        // the symbol fields stay at their defaults.
        if (code > 0x20 && code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF)) {
            c.charID = static_cast<std::int32_t>(code);
            c.symbolCode = static_cast<std::uint16_t>(code);
            c.symbolFont = "Arial";
            // A missing or unreadable symbol colour is opaque black.
            c.symbolColor = kOpaque | Rgb(item.attribute("symbolcolor").value()).value_or(0);
        }
        return c;
    }

    // The colour key of a palette index: -1 for none given (or the cloth), kUnknownColor for an
    // index the palette does not hold or a value that is no whole number.
    std::int32_t key(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        // Absent or blank means no colour, as does index 0 below.
        if (!attribute || Trimmed(attribute.value()).empty()) return -1;
        const std::optional<std::int32_t> index = WholeNumber(node, name);
        if (!index) return kUnknownColor;
        if (*index == 0) return -1;
        const auto it = keys_.find(*index);
        return it == keys_.end() ? kUnknownColor : it->second;
    }

    // The key of a stitch's one colour, or nothing (counted) for a stitch the format calls
    // invalid.
    std::optional<std::int32_t> stitchColor(const pugi::xml_node& node, const char* name) {
        // Both no colour and an unknown index make the stitch invalid.
        const std::int32_t k = key(node, name);
        if (k < 0) {
            ++notes_.invalidStitches;
            return std::nullopt;
        }
        return k;
    }

    // A cell given by two numbers (a fraction is the cell it lies in).
    std::optional<TPoint> cell(const pugi::xml_node& node, const char* xName, const char* yName) {
        const std::optional<double> x = NumberAttribute(node, xName);
        const std::optional<double> y = NumberAttribute(node, yName);
        if (!x || !y) {
            ++notes_.invalidStitches;
            return std::nullopt;
        }
        // A fraction falls to its cell: 3.7 gives 3, -0.2 gives -1, which insideCells later
        // refuses.
        return TPoint{clamped(std::floor(*x)), clamped(std::floor(*y))};
    }

    // A point of the half-cell lattice, the nearest one to the given (counted when moved).
    TPoint halfPoint(double x, double y) {
        // Coordinates are doubled onto the half-cell lattice, where 2k is cell edge k. Example
        // 1.3: 2.6 rounds to 3 (1.5 cells), off by 0.4, so it is counted as moved.
        const double hx = std::round(2 * x), hy = std::round(2 * y);
        if (std::fabs(hx - 2 * x) > 1e-6 || std::fabs(hy - 2 * y) > 1e-6) ++notes_.movedPoints;
        return TPoint{clamped(hx), clamped(hy)};
    }

    static std::int32_t clamped(double v) {
        return static_cast<std::int32_t>(std::fmax(-1e9, std::fmin(1e9, v)));
    }

    bool insideCells(const cscFile& design, TPoint p) {
        // Cells run from 0 to width - 1.
        const bool inside = p.X >= 0 && p.Y >= 0 && p.X < design.width && p.Y < design.height;
        if (!inside) ++notes_.outsideStitches;
        return inside;
    }

    bool insideLattice(const cscFile& design, TPoint a, TPoint b) {
        const auto in = [&](TPoint p) {
            // Lattice points include the far edges, 0 to 2 x width inclusive.
            return p.X >= 0 && p.Y >= 0 && p.X <= 2 * design.width && p.Y <= 2 * design.height;
        };
        if (!in(a) || !in(b)) {
            ++notes_.outsideStitches;
            return false;
        }
        return true;
    }

    void readFullStitches(cscFile& design) {
        for (const pugi::xml_node& stitch : chart_.child("fullstitches").children("stitch")) {
            const std::optional<TPoint> at = cell(stitch, "x", "y");
            if (!at) continue;
            const std::optional<std::int32_t> k = stitchColor(stitch, "palindex");
            // Without a colour the position test is skipped, so such a stitch counts only as
            // invalid.
            if (k && insideCells(design, *at)) design.Pixels.set(at->X, at->Y, *k);
        }
    }

    // A straight stitch; one of no length is kept, as a design file keeps it.
    void line(cscFile& design, TPoint from, TPoint to, std::int32_t key) {
        // The stitch keeps the colour value itself, not the key; keys come from keys_ and so are
        // always in Colors.
        design.BackStitches.push_back({from, to, design.Colors.at(key).matchColor, 0});
    }

    // A half stitch in cell c: "/" when forward, else "\", with an optional quarter leg.
    void partStitch(cscFile& design, TPoint c, TPartDiagonal diagonal, TPartCorner leg,
                    std::int32_t key) {
        design.PartStitches.push_back({c, diagonal, leg, design.Colors.at(key).matchColor});
    }
    void halfStitch(cscFile& design, TPoint c, bool forward, std::int32_t key) {
        partStitch(design, c, forward ? TPartDiagonal::Forward : TPartDiagonal::Backward,
                   TPartCorner::None, key);
    }

    // Half stitches (directions 3 and 4) and three-quarter stitches (1 and 2: a half stitch and a
    // leg from a corner to the centre, the left corner's in palindex1, the right one's in
    // palindex2). With two colours the left one sews the diagonal and its leg, the right one its
    // leg alone.
    void readPartStitches(cscFile& design) {
        for (const pugi::xml_node& part : chart_.child("partstitches").children("partstitch")) {
            const std::optional<TPoint> at = cell(part, "x", "y");
            if (!at) continue;
            const std::optional<std::int32_t> direction = WholeNumber(part, "direction");
            const std::int32_t left = key(part, "palindex1");
            const std::int32_t right = key(part, "palindex2");
            // Besides a bad direction or unknown index, a stitch needs at least one colour, and a
            // half stitch (3 or 4) needs palindex1.
            if (!direction || *direction < 1 || *direction > 4 || left == kUnknownColor ||
                right == kUnknownColor || (left < 0 && right < 0) ||
                (*direction >= 3 && left < 0)) {
                ++notes_.invalidStitches;
                continue;
            }
            // Tested after validity so one stitch is counted in one note only.
            if (!insideCells(design, *at)) continue;
            if (*direction >= 3) {
                halfStitch(design, *at, *direction == 3, left);
                continue;
            }
            // Direction 2: legs to the top-left and bottom-right corners, the diagonal "/";
            // direction 1: legs to the bottom-left and top-right, the diagonal "\".
            const bool two = *direction == 2;
            const TPartDiagonal diagonal = two ? TPartDiagonal::Forward : TPartDiagonal::Backward;
            const TPartCorner leftLeg = two ? TPartCorner::TopLeft : TPartCorner::BottomLeft;
            const TPartCorner rightLeg = two ? TPartCorner::BottomRight : TPartCorner::TopRight;
            // With palindex2 alone, that colour sews the diagonal and the right leg.
            if (left >= 0) {
                partStitch(design, *at, diagonal, leftLeg, left);
                if (right >= 0) partStitch(design, *at, TPartDiagonal::None, rightLeg, right);
            } else {
                partStitch(design, *at, diagonal, rightLeg, right);
            }
        }
    }

    void readBackStitches(cscFile& design) {
        for (const pugi::xml_node& stitch : chart_.child("backstitches").children("backstitch")) {
            // Lower-cased so "Bugle" and "bugle" match.
            const std::string kind = Lower(Trimmed(stitch.attribute("objecttype").value()));
            const std::int32_t k = key(stitch, "palindex");
            if (kind.empty() || k < 0) {
                ++notes_.invalidStitches;
                continue;
            }
            // x1, y1, x2, y2 and, for a curve, further points: a line through them all.
            std::vector<std::pair<double, double>> points;
            bool complete = true;
            // Reads x1/y1, x2/y2 and on until a pair is wholly absent; a pair with one value
            // missing or unreadable makes the whole stitch invalid.
            for (int n = 1;; ++n) {
                const std::string xName = "x" + std::to_string(n), yName = "y" + std::to_string(n);
                if (!stitch.attribute(xName.c_str()) && !stitch.attribute(yName.c_str())) break;
                const std::optional<double> x = NumberAttribute(stitch, xName.c_str());
                const std::optional<double> y = NumberAttribute(stitch, yName.c_str());
                if (!x || !y) {
                    complete = false;
                    break;
                }
                points.emplace_back(*x, *y);
            }
            if (!complete || points.size() < 2) {
                ++notes_.invalidStitches;
                continue;
            }
            // Bugle beads are counted only once their points are valid, and add no line.
            if (kind == "bugle") {
                ++notes_.beads;
                continue;
            }
            std::vector<TPoint> lattice;
            for (const auto& [x, y] : points) lattice.push_back(halfPoint(x, y));
            bool inside = true;
            // Any segment off the lattice drops the whole stitch, counted once since the loop
            // stops there.
            for (std::size_t i = 1; i < lattice.size() && inside; ++i) {
                inside = insideLattice(design, lattice[i - 1], lattice[i]);
            }
            if (!inside) continue;
            // n points give n - 1 lines in the stitch's colour.
            for (std::size_t i = 1; i < lattice.size(); ++i) {
                line(design, lattice[i - 1], lattice[i], k);
            }
        }
    }

    void readOrnaments(cscFile& design) {
        const pugi::xml_node ornaments = chart_.child("ornaments_inc_knots_and_beads");
        for (const pugi::xml_node& object : ornaments.children("object")) {
            const std::string kind = Lower(Trimmed(object.attribute("objecttype").value()));
            const std::optional<double> x = NumberAttribute(object, "x1");
            const std::optional<double> y = NumberAttribute(object, "y1");
            if (kind.empty() || !x || !y) {
                ++notes_.invalidStitches;
                continue;
            }
            // The colour is checked after kind and position, so a stitch is counted once as
            // invalid.
            const std::optional<std::int32_t> k = stitchColor(object, "palindex");
            if (!k) continue;
            // Any kind starting with "bead".
            if (kind.rfind("bead", 0) == 0) {
                ++notes_.beads;
            } else if (kind == "knot") {
                const TPoint centre = halfPoint(*x, *y);
                if (insideLattice(design, centre, centre))
                    design.frenchKnots.push_back({centre, design.Colors.at(*k).matchColor, 0});
            } else if (kind == "quarter") {
                // A petite fills the quarter of the cell it lies in; with petit="false" it is a
                // quarter stitch, half a half stitch: from the quarter's outer corner to the
                // cell's centre.
                const TPoint q{clamped(std::floor(2 * *x)), clamped(std::floor(2 * *y))};
                if (!insideCells(design, {q.X >> 1, q.Y >> 1})) continue;
                // An absent or unreadable "petit" counts as a petite.
                if (Boolean(object, "petit").value_or(true)) {
                    design.QuarterStitchesPixels.set(q.X, q.Y, *k);
                } else {
                    const bool right = (q.X & 1) != 0, bottom = (q.Y & 1) != 0;
                    partStitch(design, {q.X >> 1, q.Y >> 1}, TPartDiagonal::None,
                               bottom ? (right ? TPartCorner::BottomRight : TPartCorner::BottomLeft)
                                      : (right ? TPartCorner::TopRight : TPartCorner::TopLeft),
                               *k);
                }
            } else if (kind == "tent") {
                const std::optional<std::int32_t> direction = WholeNumber(object, "direction");
                const TPoint at{clamped(std::floor(*x)), clamped(std::floor(*y))};
                if (!direction || (*direction != 1 && *direction != 2)) {
                    ++notes_.invalidStitches;
                } else if (insideCells(design, at)) {
                    // Direction 2 is "/", direction 1 "\".
                    halfStitch(design, at, *direction == 2, *k);
                }
            } else if (kind == "fullcross" && *x == std::floor(*x) && *y == std::floor(*y)) {
                const TPoint at{clamped(*x), clamped(*y)};
                if (insideCells(design, at)) design.Pixels.set(at.X, at.Y, *k);
            } else {
                ++notes_.unsupportedObjects;
            }
        }
    }

    pugi::xml_node chart_;
    OxsNotes& notes_;
    std::map<std::int32_t, std::int32_t> keys_;  // palette index -> colour key
    std::vector<std::string> comments_;
};

}  // namespace

// Zero counts give no line; the order is fixed. Example beads 1, invalidStitches 3: "1 bead is
// added by hand", "3 invalid stitches were skipped".
std::vector<std::string> OxsNotes::lines() const {
    const struct {
        std::int32_t count;
        const char* one;
        const char* many;
    } notes[] = {
        {beads, "bead is added by hand", "beads are added by hand"},
        {invalidStitches, "invalid stitch was skipped", "invalid stitches were skipped"},
        {outsideStitches, "stitch outside the pattern was skipped",
         "stitches outside the pattern were skipped"},
        {unsupportedObjects, "ornament of an unknown kind was skipped",
         "ornaments of unknown kinds were skipped"},
        {movedPoints, "point was moved to the nearest half cell",
         "points were moved to the nearest half cell"},
        {defaultColors, "color without a value is shown in magenta",
         "colors without a value are shown in magenta"},
    };
    std::vector<std::string> lines;
    for (const auto& note : notes) {
        if (note.count > 0)
            lines.push_back(std::to_string(note.count) + " " +
                            (note.count == 1 ? note.one : note.many));
    }
    return lines;
}

cscFile ReadOxsBytes(std::span<const std::uint8_t> bytes, TStitch& model, OxsNotes& notes) {
    // Checked before parsing; ReadOxsFile also passes the limit to ReadDesignFileBytes so a large
    // file is refused before it is read.
    if (bytes.size() > kMaxOxsFileBytes) {
        throw DesignReadError(std::string(kDesignTooLargeText) + " " +
                              std::to_string(bytes.size()) + " bytes, at most " +
                              std::to_string(kMaxOxsFileBytes));
    }
    pugi::xml_document document;
    // encoding_auto lets pugixml choose the encoding from the byte order mark or declaration.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        // The message gives pugixml's reason and the byte offset of the error.
        Damaged(std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
    }
    const pugi::xml_node chart = document.child("chart");
    if (!chart) throw DesignReadError(kNoChartText);
    // Counts go to a local first so the caller's notes change only on success.
    OxsNotes found;
    OxsReader reader(chart, found);
    cscFile design = reader.read();
    model.Title = design.Title;
    // The title is replaced, the comment lines appended after those the model already has.
    for (std::string& line : reader.comments()) model.comment.push_back(std::move(line));
    notes = found;
    return design;
}

cscFile ReadOxsFile(const std::filesystem::path& path, TStitch& model, OxsNotes& notes) {
    return ReadOxsBytes(ReadDesignFileBytes(path, kMaxOxsFileBytes), model, notes);
}

}  // namespace loomgate
