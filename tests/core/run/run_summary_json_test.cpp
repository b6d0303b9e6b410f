/*
 * Checks the exact JSON text built from a generation request and result, first for one run and
 * then for a batch of designs. The run test fills a request and a result with two pieces by hand.
 * One piece is measured from a short stitch plan and one thread, and the other is measured from an
 * empty plan. The whole document RunSummaryJson returns is then compared with a literal. The batch
 * test builds four BatchDesign entries, one for each outcome. It checks that BatchSummaryJson
 * nests each run summary, or null, counts the outcomes and adds up the totals.
 */
#include "core/run/run_summary_json.h"

#include <gtest/gtest.h>

#include "support/design_fixtures.h"

namespace loomgate {
namespace {

// The whole document for a run of two pieces, one written with one colour block and one that
// sews nothing: the exact text scripts read.
TEST(RunSummaryJson, ExactDocument) {
    // The expected design size of 5.0 by 2.5 mm matches these two arguments times the cross size
    // of 2.5 given below (2 × 2.5 and 1 × 2.5).
    const cscFile design = testsupport::MakeEmptyDesign(2, 1);
    const TStitch model;
    TSettingsCore settings;
    settings.FThreadMatching = ThreadMatching::Perceptual;
    // The chart's name is what appears as "threadChart": "Isacord" in the document.
    const ThreadChart chart{"Isacord", {{"Isacord", "0015", "White", 0xFFFFFFFFu}}};
    const GenerationRequest request{.design = design,
                                    .model = model,
                                    .settings = settings,
                                    .format = sffJEF,
                                    .rotateLeft = true,
                                    .usedCrossSize = 2.5,
                                    .designPath = "/d/r\xC3\xB6se.csd",
                                    .threadChart = &chart};
    GenerationResult result;
    result.total = 2;
    result.written = 1;
    result.machineSpeed = 800;
    PieceReport written;
    // Comparing with the output, the five leading values come out as the piece's index and its
    // cells' x, y, width and height; the neighbor sides do not appear in the document.
    written.rect = {0, 0, 0, 1, 1, TNeighborSides{nsRight}};
    written.stitchFile = "/d/rose_0.jef";
    written.colorDoc = "/d/rose_0_jef.txt";
    written.written = true;
    TStitchColorInfo thread;
    thread.Stitch_ID = 2;
    // Only the low three bytes of a colour reach the text: 0xFFFFFFFF becomes "#FFFFFF" and
    // 0xFFFCFBF8 below becomes "#FCFBF8".
    thread.Stitch_AColor = 0xFFFFFFFF;
    thread.Stitch_ColorName = "White";
    thread.Stitch_ThreadNo = "001";
    thread.Orig_AColor = 0xFFFCFBF8;
    thread.Orig_PaletteName = "DMC";
    thread.Orig_PaletteSeries = "Standard";
    thread.Orig_OrderNumber = "B5200";
    // The embedded quotes must come out escaped as \" in the designThread name.
    thread.Orig_ColorName = "Snow \"White\"";
    // The value 1.234 is written with two decimals, as 1.23, both here and in ownThread.
    thread.machineDeltaE = 1.234;
    thread.ownThread = OwnThread{"Isacord", "0015", "White", 0xFFFFFFFFu, 1.234};
    // The plan has one stitch, one trim and one jump, so stitches, trims and jumps each report 1
    // and colorChanges 0; the same speed of 800 is passed here as in the result.
    written.numbers = MeasurePiece(ParsePlan({"Stitch;30;40;", "Trim;0;0;", "Jump;-30;0;", "End;"}),
                                   {thread}, 800);
    // The totals are copied from the only measured piece, so "total" repeats piece 0's counts,
    // length and time.
    result.totals = written.numbers.numbers;
    PieceReport empty;
    empty.rect = {1, 1, 0, 1, 1, TNeighborSides{nsLeft}};
    // A stitch file is set, but the piece is not marked written, so every file in its entry comes
    // out null.
    empty.stitchFile = "/d/rose_1.jef";
    // An empty plan with no threads still yields one block, with a default thread: id 0, empty
    // strings, colour #000000 and ownThread null.
    empty.numbers = MeasurePiece(ParsePlan({"End;"}), {}, 800);
    result.pieces = {written, empty};
    result.worksheet = "/d/rose_Worksheet.pdf";

    // The thread of a block, its members `indent` spaces in.
    const auto threadText = [](int indent) {
        const std::string in(static_cast<std::size_t>(indent), ' ');
        return in + "\"machineThread\": {\n" + in + "  \"id\": 2,\n" + in +
               "  \"number\": \"001\",\n" + in + "  \"name\": \"White\",\n" + in +
               "  \"color\": \"#FFFFFF\",\n" + in + "  \"deltaE00\": 1.23\n" + in + "},\n" + in +
               "\"designThread\": {\n" + in + "  \"palette\": \"DMC\",\n" + in +
               "  \"series\": \"Standard\",\n" + in + "  \"number\": \"B5200\",\n" + in +
               "  \"name\": \"Snow \\\"White\\\"\",\n" + in + "  \"color\": \"#FCFBF8\"\n" + in +
               "},\n" + in + "\"ownThread\": {\n" + in + "  \"brand\": \"Isacord\",\n" + in +
               "  \"number\": \"0015\",\n" + in + "  \"name\": \"White\",\n" + in +
               "  \"color\": \"#FFFFFF\",\n" + in + "  \"deltaE00\": 1.23\n" + in + "}";
    };
    // Keys come in a fixed order with two-space indents. The cross size is written with two
    // decimals and sizes with one. Fabric widths are integers: 239 = 5.0 + 2 × 117, and 2.5 + 234
    // = 236.5 appears as 237. The unset threadFile and preview are null, and "threads" lists only
    // the written piece's block.
    EXPECT_EQ(RunSummaryJson(request, result), R"({
  "design": "\/d\/r\u00F6se.csd",
  "format": "jef",
  "crossSizeMm": 2.50,
  "designSizeMm": {
    "width": 5.0,
    "height": 2.5
  },
  "fabricMm": {
    "width": 239,
    "height": 237,
    "marginEachSide": 117
  },
  "rotateLeft": true,
  "threadMatching": "perceptual",
  "threadChart": "Isacord",
  "machineSpeed": 800,
  "piecesTotal": 2,
  "piecesWritten": 1,
  "stopped": false,
  "worksheet": "\/d\/rose_Worksheet.pdf",
  "pieces": [
    {
      "index": 0,
      "cells": {
        "x": 0,
        "y": 0,
        "width": 1,
        "height": 1
      },
      "written": true,
      "files": {
        "stitchFile": "\/d\/rose_0.jef",
        "threadFile": null,
        "colorDoc": "\/d\/rose_0_jef.txt",
        "preview": null
      },
      "sizeMm": {
        "width": 3.0,
        "height": 0.0
      },
      "stitches": 1,
      "jumps": 1,
      "trims": 1,
      "colorChanges": 0,
      "threadLengthMm": 5.5,
      "estimatedSeconds": 5.2,
      "blocks": [
        {
          "block": 0,
)" + threadText(10) + R"(,
          "sizeMm": {
            "width": 3.0,
            "height": 0.0
          },
          "stitches": 1,
          "jumps": 1,
          "trims": 1,
          "colorChanges": 0,
          "threadLengthMm": 5.5,
          "estimatedSeconds": 5.2
        }
      ]
    },
    {
      "index": 1,
      "cells": {
        "x": 1,
        "y": 0,
        "width": 1,
        "height": 1
      },
      "written": false,
      "files": {
        "stitchFile": null,
        "threadFile": null,
        "colorDoc": null,
        "preview": null
      },
      "sizeMm": {
        "width": 0.0,
        "height": 0.0
      },
      "stitches": 0,
      "jumps": 0,
      "trims": 0,
      "colorChanges": 0,
      "threadLengthMm": 0.0,
      "estimatedSeconds": 0.0,
      "blocks": [
        {
          "block": 0,
          "machineThread": {
            "id": 0,
            "number": "",
            "name": "",
            "color": "#000000",
            "deltaE00": 0.00
          },
          "designThread": {
            "palette": "",
            "series": "",
            "number": "",
            "name": "",
            "color": "#000000"
          },
          "ownThread": null,
          "sizeMm": {
            "width": 0.0,
            "height": 0.0
          },
          "stitches": 0,
          "jumps": 0,
          "trims": 0,
          "colorChanges": 0,
          "threadLengthMm": 0.0,
          "estimatedSeconds": 0.0
        }
      ]
    }
  ],
  "threads": [
    {
      "piece": 0,
      "block": 0,
)" + threadText(6) + R"(
    }
  ],
  "total": {
    "stitches": 1,
    "jumps": 1,
    "trims": 1,
    "colorChanges": 0,
    "threadLengthMm": 5.5,
    "estimatedSeconds": 5.2
  }
}
)");
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// Many designs in one document: each design's result and message, its run's summary nested (or
// null), the count per result and the totals of every piece written.
TEST(BatchSummaryJson, ExactDocument) {
    // Two designs carry this same totals object, so the batch total doubles it: 60 stitches, 2
    // colour changes, and 120.04 + 120.04 = 240.08 shown as 240.1, while each run shows 120.0.
    GenerationResult converted;
    converted.total = 1;
    converted.written = 1;
    converted.resultText = "1 file(s) saved: ";
    converted.totals.counts.stitches = 30;
    converted.totals.counts.colorChanges = 1;
    converted.totals.threadLengthMm = 120.04;
    converted.totals.estimatedSeconds = 63;
    // The copy changes only the piece count and the stop flag, which show as piecesTotal 4 and
    // "stopped": true in the third run.
    GenerationResult stopped = converted;
    stopped.total = 4;
    stopped.stopped = true;
    std::vector<BatchDesign> designs(4);
    designs[0] = {"a/rose.csd", DesignOutcome::Converted, "",
                  RunDescription{"a/rose.csd", sffPES, 3.0, false, ThreadMatching::Document, ""},
                  converted};
    // A failed design has no description or result, so its run is null, while its message is kept
    // with the quotes escaped.
    designs[1] = {"a/cut.csd", DesignOutcome::Failed, "Damaged design file: \"cut\"", {}, {}};
    // The nested run's design text comes from the RunDescription ("out/big.pad"), not from the
    // batch entry ("b/big.pad"). The chart "Mine" is quoted, while the empty chart of the first
    // design is written as null.
    designs[2] = {
        "b/big.pad", DesignOutcome::Stopped, "",
        RunDescription{"out/big.pad", sffVP3, 2.5, true, ThreadMatching::Perceptual, "Mine"},
        stopped};
    // Only the name is set, so the default outcome is written as "not started" and the empty
    // message as null.
    designs[3].design = "b/last.csd";
    // The nested run template is already indented to its depth in the batch document. Values that
    // neither description sets, such as machineSpeed 600, the 50/50/25 fabric and the empty pieces
    // and threads, are the same for both runs.
    const std::string run = R"({
        "design": "%s",
        "format": "%s",
        "crossSizeMm": %s,
        "designSizeMm": {
          "width": 0.0,
          "height": 0.0
        },
        "fabricMm": {
          "width": 50,
          "height": 50,
          "marginEachSide": 25
        },
        "rotateLeft": %s,
        "threadMatching": "%s",
        "threadChart": %s,
        "machineSpeed": 600,
        "piecesTotal": %d,
        "piecesWritten": 1,
        "stopped": %s,
        "worksheet": null,
        "pieces": [],
        "threads": [],
        "total": {
          "stitches": 30,
          "jumps": 0,
          "trims": 0,
          "colorChanges": 1,
          "threadLengthMm": 120.0,
          "estimatedSeconds": 63.0
        }
      })";
    // The fields that differ between the two runs are filled into the shared template in order,
    // each into a 1024-byte buffer.
    char first[1024], third[1024];
    std::snprintf(first, sizeof first, run.c_str(), "a\\/rose.csd", "pes", "3.00", "false",
                  "document", "null", 1, "false");
    std::snprintf(third, sizeof third, run.c_str(), "out\\/big.pad", "vp3", "2.50", "true",
                  "perceptual", "\"Mine\"", 4, "true");
    EXPECT_EQ(BatchSummaryJson(designs), std::string(R"({
  "designs": [
    {
      "design": "a\/rose.csd",
      "result": "converted",
      "message": null,
      "run": )") + first + R"(
    },
    {
      "design": "a\/cut.csd",
      "result": "failed",
      "message": "Damaged design file: \"cut\"",
      "run": null
    },
    {
      "design": "b\/big.pad",
      "result": "stopped",
      "message": null,
      "run": )" + third + R"(
    },
    {
      "design": "b\/last.csd",
      "result": "not started",
      "message": null,
      "run": null
    }
  ],
  "designsTotal": 4,
  "converted": 1,
  "failed": 1,
  "stopped": 1,
  "notStarted": 1,
  "total": {
    "stitches": 60,
    "jumps": 0,
    "trims": 0,
    "colorChanges": 2,
    "threadLengthMm": 240.1,
    "estimatedSeconds": 126.0
  }
}
)");
}

}  // namespace
}  // namespace loomgate
