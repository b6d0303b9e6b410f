// Runs the built loomgate-cli and checks exit status and exact output.
#include "cli/cli_fixture.h"
#include "support/oxs_writer.h"

namespace loomgate {
namespace {

using namespace clitest;

// Every count below comes from the tiny design's cell grid {0,0,1,-1} over {2,2,2,0} plus its two
// line stitches, and the colour table is printed after the footer line with tabs between columns.
TEST_F(CliTest, InfoPrintsFooterAndColorTable) {
    // Its size reads 10x5mm because the 4 cells of a row span 10 mm, which is the 2.5 mm grid the
    // footer states.
    const Result r = Run({"--info", WriteTinyDesign("tiny.csd").string()});
    EXPECT_EQ(r.status, 0);
    // Count adds a colour's cells to its other stitches: Black 3 cells plus a back stitch of
    // length 2 gives 5, Snow White 1 cell plus 1 French knot gives 2, Red 3 cells gives 3. The
    // unused colour is neither counted nor listed (Colors: 3), a series other than std is added to
    // the palette (DMC-Satin), and the colours with no palette set show DMC.
    EXPECT_EQ(r.out,
              "tiny.csd (Colors: 3, Size: 4x2px/10x5mm, Grid: 2.5mm)\n"
              "Palette\tNumber\tCount\tName\n"
              "Anchor\t2\t3\tRed\n"
              "DMC\t310\t5\tBlack\n"
              "DMC-Satin\tB5200\t2\tSnow White\n");
    EXPECT_EQ(r.err, "");
}

// An OXS pattern: the same footer and table, then what its reading left out; a conversion
// says the same on stderr.
TEST_F(CliTest, InfoOfAPatternOfAnotherProgramEndsWithItsNotes) {
    cscFile design = testsupport::MakeEmptyDesign(4, 2);
    testsupport::AddColor(design, "310", "Black", 0x000000, 0);
    testsupport::FillCells(design, 0, 0, 3, 2, 0);
    std::string document = testsupport::WriteOxsDocument(design);
    // Two bead objects go in just before the ornaments section closes; they add no stitches (Black
    // keeps the 6 cells of the 3 x 2 fill) and are reported only in the note.
    document.insert(document.find("</ornaments_inc_knots_and_beads>"),
                    "<object x1=\"1.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead\"/>"
                    "<object x1=\"2.5\" y1=\"0.5\" palindex=\"1\" objecttype=\"bead2.5mm\"/>");
    std::ofstream(dir_ / "p.oxs", std::ios::binary) << document;
    const Result r = Run({"--info", (dir_ / "p.oxs").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "p.oxs (Colors: 1, Size: 4x2px/10x5mm, Grid: 2.5mm)\n"
              "Palette\tNumber\tCount\tName\n"
              "DMC\t310\t6\tBlack\n"
              "Note: 2 beads are added by hand\n");
    EXPECT_EQ(r.err, "");
    // Even with -q the conversion prints the note on stderr, and the stitch file is still written.
    const Result converted = Run({"-q", (dir_ / "p.oxs").string()});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.err, "2 beads are added by hand\n");
    EXPECT_TRUE(fs::exists(dir_ / "p.pes"));
}

// Each case is a design that fails to load; it must exit with 1 and print nothing on stdout.
TEST_F(CliTest, DesignErrorsExitWithStatusOne) {
    const fs::path missing = dir_ / "missing.csd";
    cscFile negative = testsupport::MakeEmptyDesign(0, 0, 10);
    // The width is forced below zero after the design is built, so the written file holds -3.
    negative.width = -3;
    testsupport::WriteDesignFile(dir_ / "negative.csd", negative);
    cscFile unknown = testsupport::MakeEmptyDesign(1, 1, 10);
    // The design has no colours at all, so the knot's colour cannot be found in its list.
    unknown.frenchKnots.push_back({{0, 0}, 0xFF123456, 0});
    testsupport::WriteDesignFile(dir_ / "unknown.csd", unknown);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--info", missing.string()},
         "loomgate-cli: Cannot open the design file \"" + missing.string() +
             "\": No such file or directory\n"},
        {{"--info", (dir_ / "negative.csd").string()},
         "loomgate-cli: Damaged design file: negative width -3\n"},
        {{"--info", (dir_ / "unknown.csd").string()},
         "loomgate-cli: The French knot color #FF123456 is not in the design's color list\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        // The design path is appended to any failure to name the case.
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }
}

// The design file is given where it would be valid, so each message comes from the options alone;
// every case exits with 2 and adds the help hint on a second line.
TEST_F(CliTest, UsageErrorsExitWithStatusTwo) {
    const std::string design = WriteTinyDesign("tiny.csd").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "no design file given"},
        {{"--info"}, "no design file given"},
        {{"--bogus", design}, "unknown option --bogus"},
        {{"-x", design}, "unknown option -x"},
        {{"--info", design, design}, "only one design file can be given"},
        {{"--format", "gif", design},
         "--format must be pes, jef, vp3, dst, exp, xxx or pec, not \"gif\""},
        {{"--paper", "A5", design}, "--paper must be a4 or letter, not \"A5\""},
        {{"--worksheet-pages", "templates", design},
         "--worksheet-pages must be all, no-templates or templates-only, not \"templates\""},
        {{"--worksheet=yes", design}, "--worksheet takes no value"},
        {{"-f"}, "--format needs a value"},
        {{"--cross-size", "abc", design},
         "--cross-size needs a positive number of millimetres, not \"abc\""},
        {{"--cross-size=-1", design},
         "--cross-size needs a positive number of millimetres, not \"-1\""},
        {{"--hoop", "100", design}, "--hoop needs WIDTHxHEIGHT in millimetres, not \"100\""},
        {{"--hoop", "100x", design}, "--hoop needs a positive number of millimetres, not \"\""},
        {{"--info=yes", design}, "--info takes no value"},
    };
    // A bad number after the x of --hoop is reported with its own text, which for "100x" is empty.
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "loomgate-cli: " + c.message + "\nTry 'loomgate-cli --help'.\n");
    }
}

TEST_F(CliTest, HelpAndVersion) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // A result of 0 from rfind at position 0 means the help starts with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: loomgate-cli [OPTIONS] DESIGN\n", 0), 0u);
    EXPECT_NE(help.out.find("--info"), std::string::npos);
    EXPECT_NE(help.out.find("--hoop WxH"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Run({"-h"}).out, help.out);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The same version as the window's about page and the package.
    EXPECT_EQ(version.out, "loomgate-cli 1.1.2\n");
    EXPECT_EQ(version.err, "");
}

// After -- the name is taken as the design even though it starts with a dash; it resolves against
// the test's folder, where Run starts the program.
TEST_F(CliTest, DesignPathAfterDoubleDash) {
    WriteTinyDesign("-dash.csd");
    const Result r = Run({"--info", "--", "-dash.csd"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The footer repeats the path as it was given.
    EXPECT_EQ(r.out.rfind("-dash.csd (Colors: 3", 0), 0u);
}

}  // namespace
}  // namespace loomgate
