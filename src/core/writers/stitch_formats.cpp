#include "core/writers/stitch_formats.h"

#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"

namespace loomgate {

namespace {

// A move component in one signed byte.
constexpr int kByteMove = 127;

std::vector<std::uint8_t> WritePes(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions& options) {
    return WritePesFile(plan, colors, options.pecThumbnails);
}

std::vector<std::uint8_t> WriteJef(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions& options) {
    return WriteJefFile(plan, colors, options.jefDate);
}

std::vector<std::uint8_t> WriteVp3(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions&) {
    return WriteVp3File(plan, colors);
}

//                                    extension  document    doc?   stitch     jump
constexpr StitchFormat kFormats[] = {
    {sffPES, ".pes", "_pes.txt", true, kLargestMove, kLargestMove, WritePes},
    {sffJEF, ".jef", "_jef.txt", true, kByteMove, kByteMove, WriteJef},
    {sffVP3, ".vp3", "_vp3.txt", false, kByteMove, kLargestMove, WriteVp3},
};

}  // namespace

const StitchFormat& GetStitchFormat(TStitchFileFormat format) {
    for (const StitchFormat& row : kFormats) {
        if (row.format == format) return row;
    }
    return kFormats[0];
}

}  // namespace loomgate
