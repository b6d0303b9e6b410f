/*
 * Assembles the colour document in memory, one line at a time, in one of two layouts chosen by the
 * format's row in GetStitchFormat. The sewing-order layout lists the thread to load at the start
 * and at each stop. Otherwise each colour block gets a translation line from the machine's thread
 * to the design's thread. Small helpers format the brand and the thread texts that the layouts and
 * other views share. WriteColorTranslationDoc hands the finished string to SaveFileAtomically.
 */
#include "core/convert/color_translation_doc.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "core/util/atomic_file.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

// Every line, the last one included, ends with CR LF.
constexpr const char* kLineEnd = "\r\n";

std::string LowerAscii(std::string s) {
    for (char& c : s) {
        // Only ASCII letters change, so the bytes of other UTF-8 characters pass through
        // untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// "DMC, 310, Black", then the stitcher's own thread where there is one:
// "DMC, 310, Black ---> Isacord, 0020, Black".
std::string ThreadToLoadText(const TStitchColorInfo& c) {
    std::string text = ThreadBrandText(c) + ", " + c.Orig_OrderNumber + ", " + c.Orig_ColorName;
    // The stitcher's own thread is appended only when ownThread is set.
    if (c.ownThread)
        text +=
            " ---> " + c.ownThread->brand + ", " + c.ownThread->number + ", " + c.ownThread->name;
    return text;
}

// The non-empty parts, separated by spaces.
std::string Spaced(std::initializer_list<const std::string*> parts) {
    std::string text;
    for (const std::string* part : parts) {
        // Empty parts are skipped so that no doubled or leading spaces appear; for example, {"",
        // "310", "Black"} gives "310 Black".
        if (part->empty()) continue;
        if (!text.empty()) text += ' ';
        text += *part;
    }
    return text;
}

std::string EntryLine(int number, const TStitchColorInfo& c, TStitchFileFormat format) {
    std::string line = std::to_string(number) + ". ";
    if (GetStitchFormat(format).chart == ThreadTable::Brother) {
        // Brother lines carry the colour's Stitch_ID, for example "1. (pes5) Brother Embroidery,
        // ...".
        line += "(pes" + std::to_string(c.Stitch_ID) + ") Brother Embroidery, ";
    } else {
        line += "Janome Embroidery, ";
    }
    return line + c.Stitch_ThreadNo + ", " + c.Stitch_ColorName + " ---> " + ThreadToLoadText(c);
}

// "1. Start ---> DMC, 310, Black", "2. Stop 1 ---> DMC, 321, Red": the thread to load when the
// machine starts and at each of its stops.
std::string SewingOrderLine(int number, const TStitchColorInfo& c) {
    // Number 1 is the machine start, and number 3 becomes "Stop 2".
    const std::string when = number == 1 ? "Start" : "Stop " + std::to_string(number - 1);
    return std::to_string(number) + ". " + when + " ---> " + ThreadToLoadText(c);
}

}  // namespace

std::string ThreadBrandText(const TStitchColorInfo& color) {
    const std::string series = LowerAscii(color.Orig_PaletteSeries);
    // The series is compared as a lowered copy, so "STD" and "Standard" also give the palette name
    // alone.
    if (series == "standard" || series == "std") return color.Orig_PaletteName;
    return color.Orig_PaletteName + "-" + color.Orig_PaletteSeries;
}

std::string MachineThreadText(const TStitchColorInfo& color) {
    return Spaced({&color.Stitch_ThreadNo, &color.Stitch_ColorName});
}

std::string DesignThreadText(const TStitchColorInfo& color) {
    return Spaced({&color.Orig_PaletteName, &color.Orig_OrderNumber, &color.Orig_ColorName});
}

std::string BuildColorTranslationDoc(const std::string& stitchFileName,
                                     const StitchColorList& colors, TStitchFileFormat format) {
    // The document starts with the UTF-8 byte order mark.
    std::string doc = "\xEF\xBB\xBF";
    auto line = [&doc](const std::string& text) {
        doc += text;
        doc += kLineEnd;
    };
    int number = 1;
    // The extra heading text appears as soon as at least one colour has its own thread.
    const bool ownThreads = std::any_of(colors.begin(), colors.end(),
                                        [](const TStitchColorInfo& c) { return c.ownThread; });
    const std::string ownHeading = ownThreads ? " ---> Your thread" : "";
    if (GetStitchFormat(format).colorDoc == ColorDoc::SewingOrder) {
        line("Embroidery Machine Thread List in Sewing Order for");
        line(FileNamePart(stitchFileName));
        line("");
        line("Machine start or stop ---> Color to be used" + ownHeading);
        line("");
        // Numbering starts at 1 and follows the order of `colors`.
        for (const TStitchColorInfo& c : colors) line(SewingOrderLine(number++, c));
        // Returning here keeps the translation heading out of sewing-order documents.
        return doc;
    }
    line("Embroidery Machine Color Translation Docu for");
    line(FileNamePart(stitchFileName));
    line("");
    line("Color shown on machine ---> Color to be used" + ownHeading);
    line("");
    for (const TStitchColorInfo& c : colors) line(EntryLine(number++, c, format));
    return doc;
}

void WriteColorTranslationDoc(const std::string& docFileName, const std::string& stitchFileName,
                              const StitchColorList& colors, TStitchFileFormat format) {
    // The whole document is built before the save is called, and the save receives it in one
    // piece.
    SaveFileAtomically(PathFromText(docFileName),
                       BuildColorTranslationDoc(stitchFileName, colors, format));
}

}  // namespace loomgate
