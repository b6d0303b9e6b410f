/*
 * Maps each stitch file format to its row of settings and its writer. The Write adapters give
 * every writer the same StitchFileWriter signature, each passing on only the arguments its format
 * uses, so a row can hold a plain function pointer. GetStitchFormat finds a row by a linear scan
 * of the seven rows, and StitchFormats exposes them in table order.
 */
#include "core/writers/stitch_formats.h"

#include "core/writers/dst_writer.h"
#include "core/writers/exp_writer.h"
#include "core/writers/jef_writer.h"
#include "core/writers/pes_writer.h"
#include "core/writers/vp3_writer.h"
#include "core/writers/xxx_writer.h"

namespace loomgate {

namespace {

// A move component in one signed byte.
constexpr int kByteMove = 127;

std::vector<std::uint8_t> WritePes(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions& options) {
    return WritePesFile(plan, colors, options.pecThumbnails);
}

std::vector<std::uint8_t> WritePec(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions& options) {
    return WritePecFile(plan, colors, options.pecThumbnails);
}

std::vector<std::uint8_t> WriteJef(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions& options) {
    // The JEF header date comes from the options and is not read from the clock here.
    return WriteJefFile(plan, colors, options.jefDate);
}

std::vector<std::uint8_t> WriteVp3(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions&) {
    return WriteVp3File(plan, colors);
}

// DST takes no colours; only the label goes on to its header.
std::vector<std::uint8_t> WriteDst(const StitchPlan& plan, const StitchColorList&,
                                   const StitchFileOptions& options) {
    return WriteDstFile(plan, options.label);
}

std::vector<std::uint8_t> WriteExp(const StitchPlan& plan, const StitchColorList&,
                                   const StitchFileOptions&) {
    return WriteExpFile(plan);
}

// EXP's second writer: the colours go to the .inf thread file, not to the .exp file.
std::vector<std::uint8_t> WriteInf(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions&) {
    return WriteInfFile(plan, colors);
}

std::vector<std::uint8_t> WriteXxx(const StitchPlan& plan, const StitchColorList& colors,
                                   const StitchFileOptions&) {
    return WriteXxxFile(plan, colors);
}

using enum ThreadTable;
using enum ColorDoc;

// clang-format off
//  format  name   extension primary chart    document        its name    stitch      jump
constexpr StitchFormat kFormats[] = {
    {sffPES, "PES", ".pes", true,  Brother, MachineThreads, "_pes.txt", kLargestMove, kLargestMove, WritePes, nullptr, nullptr},
    {sffJEF, "JEF", ".jef", true,  Janome,  MachineThreads, "_jef.txt", kByteMove,    kByteMove,    WriteJef, nullptr, nullptr},
    {sffVP3, "VP3", ".vp3", true,  Design,  None,           "_vp3.txt", kByteMove,    kLargestMove, WriteVp3, nullptr, nullptr},
    {sffDST, "DST", ".dst", false, Design,  SewingOrder,    "_dst.txt", kDstMaxMove,  kDstMaxMove,  WriteDst, nullptr, nullptr},
    {sffEXP, "EXP", ".exp", false, Design,  SewingOrder,    "_exp.txt", kByteMove,    kByteMove,    WriteExp, ".inf",  WriteInf},
    {sffXXX, "XXX", ".xxx", false, Design,  None,           nullptr,    kXxxMaxMove,  kXxxMaxMove,  WriteXxx, nullptr, nullptr},
    {sffPEC, "PEC", ".pec", false, Brother, MachineThreads, "_pec.txt", kLargestMove, kLargestMove, WritePec, nullptr, nullptr},
};
// clang-format on

}  // namespace

// The first row with that format wins; the table has one row per format.
const StitchFormat& GetStitchFormat(TStitchFileFormat format) {
    for (const StitchFormat& row : kFormats) {
        if (row.format == format) return row;
    }
    // kFormats[0] is the PES row, so reordering the table changes this fallback.
    return kFormats[0];
}

// The span views the static table, so it stays valid for the program's whole life.
std::span<const StitchFormat> StitchFormats() { return kFormats; }

}  // namespace loomgate
