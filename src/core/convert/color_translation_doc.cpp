#include "core/convert/color_translation_doc.h"

#include <algorithm>
#include <filesystem>

#include "core/util/atomic_file.h"
#include "core/util/file_names.h"

namespace loomgate {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string EntryLine(int number, const TStitchColorInfo& c, TStitchFileFormat format) {
    std::string line = std::to_string(number) + ". ";
    if (format == sffPES) {
        line += "(pes" + std::to_string(c.Stitch_ID) + ") Brother Embroidery, ";
    } else {
        line += "Janome Embroidery, ";
    }
    line += c.Stitch_ThreadNo + ", " + c.Stitch_ColorName + " ---> " + ThreadBrandText(c) + ", " +
            c.Orig_OrderNumber + ", " + c.Orig_ColorName;
    if (c.ownThread) {
        line +=
            " ---> " + c.ownThread->brand + ", " + c.ownThread->number + ", " + c.ownThread->name;
    }
    return line;
}

}  // namespace

std::string ThreadBrandText(const TStitchColorInfo& color) {
    const std::string series = LowerAscii(color.Orig_PaletteSeries);
    if (series == "standard" || series == "std") return color.Orig_PaletteName;
    return color.Orig_PaletteName + "-" + color.Orig_PaletteSeries;
}

std::string BuildColorTranslationDoc(const std::string& stitchFileName,
                                     const StitchColorList& colors, TStitchFileFormat format) {
    std::string doc = "\xEF\xBB\xBF";
    auto line = [&doc](const std::string& text) {
        doc += text;
        doc += kLineEnd;
    };
    line("Embroidery Machine Color Translation Docu for");
    line(FileNamePart(stitchFileName));
    line("");
    const bool ownThreads = std::any_of(colors.begin(), colors.end(),
                                        [](const TStitchColorInfo& c) { return c.ownThread; });
    line(ownThreads ? "Color shown on machine ---> Color to be used ---> Your thread"
                    : "Color shown on machine ---> Color to be used");
    line("");
    int number = 1;
    for (const TStitchColorInfo& c : colors) line(EntryLine(number++, c, format));
    return doc;
}

void WriteColorTranslationDoc(const std::string& docFileName, const std::string& stitchFileName,
                              const StitchColorList& colors, TStitchFileFormat format) {
    SaveFileAtomically(PathFromText(docFileName),
                       BuildColorTranslationDoc(stitchFileName, colors, format));
}

}  // namespace loomgate
