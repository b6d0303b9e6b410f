/*
 * Serialises one run's request and result, or a batch of designs, as indented JSON. JsonOut builds
 * the text as it goes, keeping a stack of "no member yet" flags, one per open level, that decides
 * where commas, newlines and indentation go. The writer functions call its chained methods in the
 * order the members appear, and every begin must be matched by its end. WriteRun is shared by both
 * summaries, so a batch nests each design's run under "run" in the same layout as a single run.
 */
#include "core/run/run_summary_json.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/convert/color_matching.h"
#include "core/run/fabric_size.h"
#include "core/settings/settings_file.h"
#include "core/util/fixed_text.h"
#include "core/writers/stitch_formats.h"

namespace loomgate {

namespace {

// Writes a JSON document with two spaces of indentation per level, one member or element a
// line.
class JsonOut {
  public:
    // An empty key writes a bare value, as for array elements and the root object.
    JsonOut& beginObject(std::string_view key = {}) { return open(key, '{'); }
    JsonOut& endObject() { return close('}'); }
    JsonOut& beginArray(std::string_view key = {}) { return open(key, '['); }
    JsonOut& endArray() { return close(']'); }

    // AppendJsonString does the quoting and escaping of the value.
    JsonOut& text(std::string_view key, const std::string& value) {
        member(key);
        AppendJsonString(out_, value);
        return *this;
    }
    // A text, or null when it is empty.
    JsonOut& textOrNull(std::string_view key, const std::string& value) {
        if (!value.empty()) return text(key, value);
        return null(key);
    }
    JsonOut& null(std::string_view key) {
        member(key);
        out_ += "null";
        return *this;
    }
    JsonOut& integer(std::string_view key, long long value) {
        member(key);
        out_ += std::to_string(value);
        return *this;
    }
    JsonOut& boolean(std::string_view key, bool value) {
        member(key);
        out_ += value ? "true" : "false";
        return *this;
    }
    // Fixed decimals, "." as separator whatever the locale; a value JSON cannot hold is 0.
    JsonOut& number(std::string_view key, double value, int decimals) {
        member(key);
        if (!std::isfinite(value)) value = 0;
        AppendFixed(out_, value, decimals);
        return *this;
    }

    // The document always ends with a newline.
    std::string finish() { return std::move(out_) + "\n"; }

  private:
    // Before every member but the first at a level, a comma is added. Each member then starts on a
    // new line, indented two spaces per open level: the second member of a top-level object is
    // preceded by ",\n  ". At the root, where no level is open, nothing comes before the value.
    void member(std::string_view key) {
        if (!first_.empty()) {
            if (!first_.back()) out_ += ',';
            first_.back() = false;
            out_ += '\n';
            out_.append(2 * first_.size(), ' ');
        }
        // Array elements come without a key.
        if (!key.empty()) {
            AppendJsonString(out_, std::string(key));
            out_ += ": ";
        }
    }
    JsonOut& open(std::string_view key, char bracket) {
        member(key);
        out_ += bracket;
        first_.push_back(true);
        return *this;
    }
    JsonOut& close(char bracket) {
        // A container with no members closes on the same line as "{}" or "[]". Otherwise its
        // bracket goes on a new line, indented to the parent's level.
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty) {
            out_ += '\n';
            out_.append(2 * first_.size(), ' ');
        }
        out_ += bracket;
        return *this;
    }

    std::string out_;
    std::vector<bool> first_;  // per open level: no member written yet
};

// Only the low 24 bits are printed, so the top byte is dropped: 0xFF112233 becomes "#112233".
// Eight bytes hold "#", six digits and the terminator.
std::string Rgb(TAlphaColor color) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return buffer;
}

void WriteThread(JsonOut& j, const TStitchColorInfo& c) {
    j.beginObject("machineThread")
        .integer("id", c.Stitch_ID)
        .text("number", c.Stitch_ThreadNo)
        .text("name", c.Stitch_ColorName)
        .text("color", Rgb(c.Stitch_AColor))
        .number("deltaE00", c.machineDeltaE, 2)
        .endObject();
    j.beginObject("designThread")
        .text("palette", c.Orig_PaletteName)
        .text("series", c.Orig_PaletteSeries)
        .text("number", c.Orig_OrderNumber)
        .text("name", c.Orig_ColorName)
        .text("color", Rgb(c.Orig_AColor))
        .endObject();
    // A block without an own thread gets "ownThread": null, not an empty object.
    if (!c.ownThread) {
        j.null("ownThread");
        return;
    }
    j.beginObject("ownThread")
        .text("brand", c.ownThread->brand)
        .text("number", c.ownThread->number)
        .text("name", c.ownThread->name)
        .text("color", Rgb(c.ownThread->color))
        .number("deltaE00", c.ownThread->deltaE, 2)
        .endObject();
}

void WriteSize(JsonOut& j, const PlanSize& size) {
    // Sizes are written with one decimal.
    j.beginObject("sizeMm").number("width", size.width, 1).number("height", size.height, 1);
    j.endObject();
}

void WriteNumbers(JsonOut& j, const SewingNumbers& n) {
    j.integer("stitches", n.counts.stitches)
        .integer("jumps", n.counts.jumps)
        .integer("trims", n.counts.trims)
        .integer("colorChanges", n.counts.colorChanges)
        .number("threadLengthMm", n.threadLengthMm, 1)
        .number("estimatedSeconds", n.estimatedSeconds, 1);
}

void WritePiece(JsonOut& j, const PieceReport& piece) {
    j.beginObject().integer("index", piece.rect.index);
    j.beginObject("cells")
        .integer("x", piece.rect.X)
        .integer("y", piece.rect.Y)
        .integer("width", piece.rect.W)
        .integer("height", piece.rect.H)
        .endObject();
    j.boolean("written", piece.written);
    // A piece that was not written gets null for every file name. A written piece also gets null
    // for a name left empty, such as the thread file of a format other than EXP.
    j.beginObject("files")
        .textOrNull("stitchFile", piece.written ? piece.stitchFile : "")
        .textOrNull("threadFile", piece.written ? piece.threadFile : "")
        .textOrNull("colorDoc", piece.written ? piece.colorDoc : "")
        .textOrNull("preview", piece.written ? piece.preview : "")
        .endObject();
    WriteSize(j, piece.numbers.size);
    WriteNumbers(j, piece.numbers.numbers);
    j.beginArray("blocks");
    for (const BlockNumbers& block : piece.numbers.blocks) {
        j.beginObject().integer("block", block.block);
        WriteThread(j, block.color);
        WriteSize(j, block.size);
        WriteNumbers(j, block.numbers);
        j.endObject();
    }
    j.endArray().endObject();
}

void WriteRun(JsonOut& j, std::string_view key, const RunDescription& run,
              const GenerationResult& result) {
    // The format is written as its extension without the extension's first character.
    j.beginObject(key)
        .text("design", run.designPath)
        .text("format", GetStitchFormat(run.format).extension + 1)
        .number("crossSizeMm", run.usedCrossSize, 2);
    j.beginObject("designSizeMm")
        .number("width", run.designWidthMm, 1)
        .number("height", run.designHeightMm, 1)
        .endObject();
    // The fabric size comes from FabricToCut, given the run and the result.
    const FabricSize fabric = FabricToCut(run, result);
    j.beginObject("fabricMm")
        .integer("width", fabric.widthMm)
        .integer("height", fabric.heightMm)
        .integer("marginEachSide", fabric.marginMm)
        .endObject();
    j.boolean("rotateLeft", run.rotateLeft)
        .text("threadMatching", ThreadMatchingName(run.threadMatching))
        .textOrNull("threadChart", run.threadChart)
        .integer("machineSpeed", result.machineSpeed)
        .integer("piecesTotal", result.total)
        .integer("piecesWritten", result.written)
        .boolean("stopped", result.stopped)
        .textOrNull("worksheet", result.worksheet);
    j.beginArray("pieces");
    for (const PieceReport& piece : result.pieces) WritePiece(j, piece);
    j.endArray();
    // Every thread the machine asks for, in the order it asks: piece by piece, block by block.
    j.beginArray("threads");
    for (const SewnThread& thread : ThreadsInSewingOrder(result)) {
        j.beginObject().integer("piece", thread.piece).integer("block", thread.block);
        WriteThread(j, *thread.color);
        j.endObject();
    }
    j.endArray();
    j.beginObject("total");
    WriteNumbers(j, result.totals);
    j.endObject();
    j.endObject();
}

}  // namespace

std::string RunSummaryJson(const GenerationRequest& request, const GenerationResult& result) {
    JsonOut j;
    // The single-run summary is the run object itself, written at the root without a key.
    WriteRun(j, {}, RunDescription::of(request), result);
    return j.finish();
}

std::string BatchSummaryJson(std::span<const BatchDesign> designs) {
    JsonOut j;
    j.beginObject().beginArray("designs");
    // Tallies per outcome, indexed by the outcome's integer value. The four totals written below
    // read these entries.
    int counts[4] = {};
    for (const BatchDesign& d : designs) {
        ++counts[static_cast<int>(d.outcome)];
        j.beginObject()
            .text("design", d.design)
            .text("result", OutcomeText(d.outcome))
            .textOrNull("message", d.message);
        // A design that has no run description gets "run": null.
        if (d.run) {
            WriteRun(j, "run", *d.run, d.result);
        } else {
            j.null("run");
        }
        j.endObject();
    }
    j.endArray()
        .integer("designsTotal", static_cast<long long>(designs.size()))
        .integer("converted", counts[static_cast<int>(DesignOutcome::Converted)])
        .integer("failed", counts[static_cast<int>(DesignOutcome::Failed)])
        .integer("stopped", counts[static_cast<int>(DesignOutcome::Stopped)])
        .integer("notStarted", counts[static_cast<int>(DesignOutcome::NotStarted)]);
    j.beginObject("total");
    // The batch total is computed by BatchTotals over all designs.
    WriteNumbers(j, BatchTotals(designs));
    // Closes "total" and then the root object opened at the start.
    j.endObject().endObject();
    return j.finish();
}

}  // namespace loomgate
