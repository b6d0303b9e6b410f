#include "core/run/run_summary_json.h"

#include <gtest/gtest.h>

#include "support/design_fixtures.h"

namespace loomgate {
namespace {

// The whole document for a run of two pieces, one written with one colour block and one that
// sews nothing: the exact text scripts read.
TEST(RunSummaryJson, ExactDocument) {
    const cscFile design = testsupport::MakeEmptyDesign(2, 1);
    const TStitch model;
    const TSettingsCore settings;
    const GenerationRequest request{
        design, model, settings, sffJEF, true, 2.5, "/d/r\xC3\xB6se.csd", "", JefDateTime{}, false};
    GenerationResult result;
    result.total = 2;
    result.written = 1;
    result.machineSpeed = 800;
    PieceReport written;
    written.rect = {0, 0, 0, 1, 1, TNeighborSides{nsRight}};
    written.stitchFile = "/d/rose_0.jef";
    written.colorDoc = "/d/rose_0_jef.txt";
    written.written = true;
    TStitchColorInfo thread;
    thread.Stitch_ID = 2;
    thread.Stitch_AColor = 0xFFFFFFFF;
    thread.Stitch_ColorName = "White";
    thread.Stitch_ThreadNo = "001";
    thread.Orig_AColor = 0xFFFCFBF8;
    thread.Orig_PaletteName = "DMC";
    thread.Orig_PaletteSeries = "Standard";
    thread.Orig_OrderNumber = "B5200";
    thread.Orig_ColorName = "Snow \"White\"";
    written.numbers = MeasurePiece(ParsePlan({"Stitch;30;40;", "Trim;0;0;", "Jump;-30;0;", "End;"}),
                                   {thread}, 800);
    result.totals = written.numbers.numbers;
    PieceReport empty;
    empty.rect = {1, 1, 0, 1, 1, TNeighborSides{nsLeft}};
    empty.stitchFile = "/d/rose_1.jef";
    empty.numbers = MeasurePiece(ParsePlan({"End;"}), {}, 800);
    result.pieces = {written, empty};

    // The thread of a block, its members `indent` spaces in.
    const auto threadText = [](int indent) {
        const std::string in(static_cast<std::size_t>(indent), ' ');
        return in + "\"machineThread\": {\n" + in + "  \"id\": 2,\n" + in +
               "  \"number\": \"001\",\n" + in + "  \"name\": \"White\",\n" + in +
               "  \"color\": \"#FFFFFF\"\n" + in + "},\n" + in + "\"designThread\": {\n" + in +
               "  \"palette\": \"DMC\",\n" + in + "  \"series\": \"Standard\",\n" + in +
               "  \"number\": \"B5200\",\n" + in + "  \"name\": \"Snow \\\"White\\\"\",\n" + in +
               "  \"color\": \"#FCFBF8\"\n" + in + "}";
    };
    EXPECT_EQ(RunSummaryJson(request, result), R"({
  "design": "\/d\/r\u00F6se.csd",
  "format": "jef",
  "crossSizeMm": 2.50,
  "rotateLeft": true,
  "machineSpeed": 800,
  "piecesTotal": 2,
  "piecesWritten": 1,
  "stopped": false,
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
            "color": "#000000"
          },
          "designThread": {
            "palette": "",
            "series": "",
            "number": "",
            "name": "",
            "color": "#000000"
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
