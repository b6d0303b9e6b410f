// Fuzzes the design-file reader on a byte buffer, followed by the colour table, the usage counts
// and the display sort. A refused file must leave the model and the pictures as they were; an
// accepted one must give maps of the sizes its header states and a colour list in display order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/design/color_sort.h"
#include "core/design/color_usage.h"
#include "core/design/design_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_design_reader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace loomgate;
    TStitch model;
    model.Title = "before";
    model.comment = {"kept"};
    DesignPictures pictures;
    cscFile design;
    try {
        design = ReadDesignBytes(std::span<const std::uint8_t>(data, size), model, pictures);
    } catch (const DesignReadError&) {
        if (model.Title != "before" || model.comment.size() != 1 || !(pictures == DesignPictures{}))
            Fail("a refused file changed the model or the pictures");
        return 0;
    }
    if (design.Pixels.width() != design.width || design.Pixels.height() != design.height)
        Fail("the cell map does not have the design's size");

    BuildColorTable(design, model);
    ColorSymbolList list;
    try {
        CountColorUsage(design, model, list);
    } catch (const ColorLookupError&) {
        if (!list.empty()) Fail("a failed count changed the colour list");
        return 0;
    }
    if (list.size() > model.Colors.size()) Fail("more used colours than colours");
    if (model.fUsedColors != static_cast<std::int32_t>(list.size()))
        Fail("fUsedColors is not the list's length");
    ColorSymbolList sorted = list;
    arrColorsSort(sorted, model);
    if (sorted != list) Fail("sorting the sorted colour list changed it");
    return 0;
}
