// loomgate-cli converting designs: the files it writes, what it prints, its exit codes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <regex>

#include "cli/cli_fixture.h"

namespace loomgate {
namespace {

using namespace clitest;

// Writes the bytes unchanged (binary mode, so no newline translation). The stream is a temporary
// that is closed at the end of the statement, so the file is complete before the next line runs; a
// failure to open is silent.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One summary line per stitch file. The name allows only lowercase letters, digits and '_' plus
// one of the seven formats. Size has one decimal, thread two, and time is h:mm:ss. The ^ and $
// make regex_match require the whole line.
const std::regex kPieceLine(
    R"(^[a-z_0-9]+\.(pes|jef|vp3|dst|exp|xxx|pec): \d+ stitches, \d+ jumps, \d+ trims, \d+ color changes, )"
    R"(\d+\.\d x \d+\.\d mm, thread \d+\.\d\d m, about \d+:\d\d:\d\d$)");
// One colour block: its number, the machine's thread (and the design's, where it differs).
const std::regex kBlockLine(R"(^  \d+\. .+: \d+ stitches, thread \d+\.\d\d m$)");
// "pieces?" accepts both "1 piece" and "2 pieces". Unlike kPieceLine there is no size field, since
// a total can span several pieces.
const std::regex kTotalLine(
    R"(^Total \(\d+ pieces? at \d+ stitches a minute\): \d+ stitches, \d+ jumps, \d+ trims, )"
    R"(\d+ color changes, thread \d+\.\d\d m, about \d+:\d\d:\d\d$)");

// Splits on '\n' with getline, so a trailing newline adds no empty last element, an empty text
// gives an empty vector, and a '\r' would stay on its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each case lists every file expected beside the design and the exact start of stdout. vp3 and xxx
// write no colour doc, so their text lacks the "(and color translation doc)" line; exp also writes
// a .inf file.
TEST_F(CliTest, ConvertsEachFormatBesideTheDesign) {
    const struct {
        const char* format;
        std::vector<std::string> files;
        std::string resultText;
    } cases[] = {
        {"pes",
         {"tiny.pes", "tiny_pes.txt", "tiny_Preview.png"},
         "1 file(s) saved: \ntiny.pes\n(and color translation doc)\n"},
        {"jef",
         {"tiny.jef", "tiny_jef.txt", "tiny_Preview.png"},
         "1 file(s) saved: \ntiny.jef\n(and color translation doc)\n"},
        {"vp3", {"tiny.vp3", "tiny_Preview.png"}, "1 file(s) saved: \ntiny.vp3\n"},
        {"dst",
         {"tiny.dst", "tiny_dst.txt", "tiny_Preview.png"},
         "1 file(s) saved: \ntiny.dst\n(and color translation doc)\n"},
        {"exp",
         {"tiny.exp", "tiny.inf", "tiny_exp.txt", "tiny_Preview.png"},
         "1 file(s) saved: \ntiny.exp\n(and color translation doc)\n"},
        {"xxx", {"tiny.xxx", "tiny_Preview.png"}, "1 file(s) saved: \ntiny.xxx\n"},
        {"pec",
         {"tiny.pec", "tiny_pec.txt", "tiny_Preview.png"},
         "1 file(s) saved: \ntiny.pec\n(and color translation doc)\n"},
    };
    for (const auto& c : cases) {
        // The design and a stale vp3 colour doc are written before every case. The last check
        // expects a vp3 run to have removed that doc and every other format to have left it alone.
        const fs::path design = WriteTinyDesign("tiny.csd");
        WriteText(dir_ / "tiny_vp3.txt", "stale");
        const Result r = Run({"-f", c.format, design.string()});
        EXPECT_EQ(r.status, 0) << c.format << r.err;
        EXPECT_EQ(r.err, "") << c.format;
        // rfind(text, 0) can only match at position 0, so comparing it with 0 is a prefix test.
        // ASSERT stops here, so substr below never cuts output of the wrong shape.
        ASSERT_EQ(r.out.rfind(c.resultText, 0), 0u) << r.out;
        const std::vector<std::string> lines = Lines(r.out.substr(c.resultText.size()));
        // The piece, its four colour blocks (Black, Snow White, Red, Black's back stitch) and
        // the total.
        ASSERT_EQ(lines.size(), 6u) << r.out;
        EXPECT_TRUE(std::regex_match(lines[0], kPieceLine)) << lines[0];
        // Blocks are numbered from 1. The prefix check ties each number to its position, e.g.
        // lines[3] must begin "  3. ".
        for (std::size_t b = 1; b <= 4; ++b) {
            EXPECT_TRUE(std::regex_match(lines[b], kBlockLine)) << lines[b];
            EXPECT_EQ(lines[b].rfind("  " + std::to_string(b) + ". ", 0), 0u) << lines[b];
        }
        EXPECT_TRUE(std::regex_match(lines[5], kTotalLine)) << lines[5];
        // No --speed is given here, so this pins the speed printed by default.
        EXPECT_EQ(lines[5].rfind("Total (1 piece at 600 stitches a minute): ", 0), 0u);
        // fs::file_size throws if the file is missing, which also fails the test. Each file is
        // removed after the check, so a file written by an earlier format can never satisfy a
        // later case.
        for (const std::string& file : c.files) {
            EXPECT_GT(fs::file_size(dir_ / file), 0u) << file;
            fs::remove(dir_ / file);
        }
        EXPECT_EQ(fs::exists(dir_ / "tiny_vp3.txt"), std::string(c.format) != "vp3") << c.format;
    }
}

// Combines --config, --cross-size, an output folder two levels deep that does not exist yet,
// --no-preview and --dump-plan in a single run.
TEST_F(CliTest, PiecesOutputFolderPlanDumpAndNoPreview) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    const fs::path out = dir_ / "out" / "sub";
    // A 6 mm hoop (from a settings file: the option keeps the settings page's bounds) holds
    // 2 x 2 cells of 3 mm: the 4 x 2 design becomes two pieces.
    WriteText(dir_ / "small-hoop.cfg", R"({"machineFrameSizeX":6.0,"MachineFrameSizeY":6.0})");
    const Result r = Run({"--config", (dir_ / "small-hoop.cfg").string(), "--cross-size", "3", "-o",
                          out.string(), "--no-preview", "--dump-plan", design.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The progress lines, one per piece, go to stderr, so stdout holds only the summary parsed
    // below.
    EXPECT_EQ(r.err, "Piece 1 of 2\nPiece 2 of 2\n");
    // Without the lines of the colour blocks.
    std::vector<std::string> lines;
    // Block lines start with two spaces (see kBlockLine). With two pieces this leaves six lines:
    // the header, the name line, the doc note, one line per piece and the total.
    for (const std::string& line : Lines(r.out)) {
        if (line.rfind("  ", 0) != 0) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "2 file(s) saved: ");
    // The header gives one name with "_n" for all pieces, while the per-piece lines below use the
    // real indices, numbered from 0.
    EXPECT_EQ(lines[1], "tiny_n.pes");
    EXPECT_EQ(lines[2], "(and color translation doc)");
    EXPECT_EQ(lines[3].rfind("tiny_0.pes: ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("tiny_1.pes: ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("Total (2 pieces at 600 stitches a minute): ", 0), 0u);
    for (const char* file : {"tiny_0.pes", "tiny_0_pes.txt", "tiny_1.pes", "tiny_1_pes.txt"}) {
        EXPECT_TRUE(fs::exists(out / file)) << file;
    }
    EXPECT_FALSE(fs::exists(out / "tiny_0_Preview.png"));
    EXPECT_FALSE(fs::exists(dir_ / "tiny_0.pes"));
    // The dumped plan is text with ';'-terminated fields, opening with its header and closing with
    // "End;".
    const std::vector<std::string> plan = Lines(Slurp(out / "tiny_0_plan.txt"));
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front(), "Hint;Stitch;");
    EXPECT_EQ(plan.back(), "End;");
}

// The config file alone gives the 6 mm hoop and so two pieces (tiny_1.pes). Adding --hoop
// overrides that value, and the design fits in one piece written as tiny.pes without an index.
// With -q stdout stays empty.
TEST_F(CliTest, SettingsFromConfigFileAndOptionsOverIt) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    WriteText(dir_ / "small-hoop.cfg", R"({"machineFrameSizeX":6.0,"MachineFrameSizeY":6.0})");
    const Result fromConfig =
        Run({"-q", "--config", (dir_ / "small-hoop.cfg").string(), design.string()});
    EXPECT_EQ(fromConfig.status, 0) << fromConfig.err;
    EXPECT_EQ(fromConfig.out, "");
    EXPECT_TRUE(fs::exists(dir_ / "tiny_1.pes"));

    const Result overridden = Run({"-q", "--config", (dir_ / "small-hoop.cfg").string(), "--hoop",
                                   "130x180", design.string()});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_TRUE(fs::exists(dir_ / "tiny.pes"));

    WriteText(dir_ / "broken.cfg", "{not json");
    const Result broken = Run({"--config", (dir_ / "broken.cfg").string(), design.string()});
    // In these tests, status 1 is a failure during the run. Status 2 is reserved for bad option
    // values, which also print the --help hint.
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err.rfind("loomgate-cli: ", 0), 0u) << broken.err;
}

TEST_F(CliTest, FailuresAndLimits) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    // The tiny design has a French knot: crosses of 3.0 to 5.0 mm only.
    const Result tooSmall = Run({"--cross-size", "2.5", design.string()});
    EXPECT_EQ(tooSmall.status, 2);
    EXPECT_EQ(tooSmall.err,
              "loomgate-cli: --cross-size 2.50 is outside 3.00..5.00 mm for this design (it has "
              "quarter stitches or French knots)\nTry 'loomgate-cli --help'.\n");

    // A 1 mm hoop passes the settings-file path but fails the conversion with status 1, and no
    // stitch file is written.
    WriteText(dir_ / "tiny-hoop.cfg", R"({"MachineFrameSizeX":1.0,"MachineFrameSizeY":1.0})");
    const Result hoop = Run({"--config", (dir_ / "tiny-hoop.cfg").string(), design.string()});
    EXPECT_EQ(hoop.status, 1);
    EXPECT_EQ(hoop.err, "loomgate-cli: Frame size too small for even one stitch\n");
    EXPECT_FALSE(fs::exists(dir_ / "tiny.pes"));
}

// Each format is converted twice, into folders a and b, and then every file is compared byte for
// byte, so any output that differed between two identical runs would fail.
TEST_F(CliTest, SameDesignAndSettingsGiveIdenticalFiles) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    for (const char* format : {"pes", "jef", "vp3"}) {
        ASSERT_EQ(Run({"-q", "-f", format, "-o", (dir_ / "a").string(), design.string()}).status,
                  0);
        ASSERT_EQ(Run({"-q", "-f", format, "-o", (dir_ / "b").string(), design.string()}).status,
                  0);
    }
    // Counting the compared files keeps an empty or partly filled folder a from passing the loop
    // without checking anything.
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "a")) {
        const fs::path other = dir_ / "b" / entry.path().filename();
        EXPECT_EQ(Slurp(entry.path()), Slurp(other)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, 6);  // 3 stitch files, 2 documents, one preview name for all formats
}

// The design bytes reach the run only Base64-encoded inside the XML: inner.csd is removed first.
// The unpacked file takes its name from FileName with "_FromXML" before the extension and must
// keep the original bytes exactly.
TEST_F(CliTest, XmlWrappedDesignIsUnpackedThenConverted) {
    const std::string bytes = Slurp(WriteTinyDesign("inner.csd"));
    fs::remove(dir_ / "inner.csd");
    WriteText(dir_ / "sent.xml", "<Design><Info><FileName>rose.csd</FileName></Info><BinaryData>" +
                                     Base64(bytes) + "</BinaryData></Design>");
    const Result r = Run({"-q", (dir_ / "sent.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "rose_FromXML.csd"), bytes);
    EXPECT_TRUE(fs::exists(dir_ / "rose_FromXML.pes"));
    // Named without a folder, the design and its files are named without one too.
    const Result bare = Run({"--json", "sent.xml"});
    ASSERT_EQ(bare.status, 0) << bare.err;
    // With --json, stdout is one JSON object. Its "design" echoes the relative form in which the
    // design was found, not an absolute path.
    const QJsonObject run = QJsonDocument::fromJson(QByteArray::fromStdString(bare.out)).object();
    EXPECT_EQ(run["design"].toString(), "rose_FromXML.csd");
    const QJsonObject files = run["pieces"].toArray()[0].toObject()["files"].toObject();
    EXPECT_EQ(files["stitchFile"].toString(), "rose_FromXML.pes");
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

using namespace clitest;

// EXP's thread file in the summary, and several designs in one call in another format.
TEST_F(CliTest, ThreadFileInTheSummaryAndBatchInEveryFormat) {
    // With -f exp the summary's files object lists the .inf thread file and the colour doc as full
    // paths beside the design.
    const fs::path design = WriteTinyDesign("tiny.csd");
    const Result r = Run({"--json", "-f", "exp", design.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject run = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    EXPECT_EQ(run["format"].toString(), "exp");
    const QJsonObject files = run["pieces"].toArray()[0].toObject()["files"].toObject();
    EXPECT_EQ(files["threadFile"].toString().toStdString(), (dir_ / "tiny.inf").string());
    EXPECT_EQ(files["colorDoc"].toString().toStdString(), (dir_ / "tiny_exp.txt").string());
    EXPECT_TRUE(fs::exists(dir_ / "tiny.inf"));

    // Two designs in one call: each gets its own stitch file and doc, named after its own stem.
    const fs::path other = WriteTinyDesign("other.csd");
    const Result batch = Run({"-q", "-f", "dst", design.string(), other.string()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    for (const char* file : {"tiny.dst", "tiny_dst.txt", "other.dst", "other_dst.txt"})
        EXPECT_TRUE(fs::exists(dir_ / file)) << file;
}

// --json prints the run's summary, and nothing else, on stdout: parsed back, it names the
// pieces, their files and threads, and its numbers add up to the totals.
TEST_F(CliTest, JsonSummaryParsesBackAndAddsUp) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    // The same 6 mm hoop as above, with 3 mm crosses by default, gives two pieces. --speed 1200
    // must come back as machineSpeed.
    std::ofstream(dir_ / "small-hoop.cfg")
        << R"({"machineFrameSizeX":6.0,"machineFrameSizeY":6.0})";
    const Result r = Run({"--json", "--config", (dir_ / "small-hoop.cfg").string(), "--speed",
                          "1200", "-f", "jef", design.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << r.out;
    const QJsonObject run = doc.object();
    EXPECT_EQ(run["design"].toString().toStdString(), design.string());
    EXPECT_EQ(run["format"].toString(), "jef");
    // Exact equality is safe here because 3.0 is exactly representable; no --cross-size was given.
    EXPECT_EQ(run["crossSizeMm"].toDouble(), 3.0);
    EXPECT_EQ(run["machineSpeed"].toInt(), 1200);
    EXPECT_EQ(run["piecesTotal"].toInt(), 2);
    EXPECT_EQ(run["piecesWritten"].toInt(), 2);
    EXPECT_FALSE(run["stopped"].toBool());

    const QJsonArray pieces = run["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 2);
    // Per-piece sums, compared with the run's totals after the loop.
    int stitches = 0, colorChanges = 0, threads = 0;
    double seconds = 0, thread = 0;
    for (int k = 0; k < 2; ++k) {
        const QJsonObject piece = pieces[k].toObject();
        EXPECT_EQ(piece["index"].toInt(), k);
        // Pieces are 2 cells wide and piece k starts at cell column 2k: piece 0 at 0 and piece 1
        // at 2, covering the 4-cell-wide design.
        EXPECT_EQ(piece["cells"].toObject()["x"].toInt(), 2 * k);
        EXPECT_EQ(piece["cells"].toObject()["width"].toInt(), 2);
        EXPECT_TRUE(piece["written"].toBool());
        const QJsonObject files = piece["files"].toObject();
        // The full path without an extension; each file adds its own suffix to it.
        const std::string stem = (dir_ / ("tiny_" + std::to_string(k))).string();
        EXPECT_EQ(files["stitchFile"].toString().toStdString(), stem + ".jef");
        EXPECT_EQ(files["colorDoc"].toString().toStdString(), stem + "_jef.txt");
        EXPECT_EQ(files["preview"].toString().toStdString(), stem + "_Preview.png");
        EXPECT_TRUE(fs::exists(stem + ".jef"));
        EXPECT_GT(piece["sizeMm"].toObject()["width"].toDouble(), 0.0);
        int blockStitches = 0;
        // The block stitches of a piece must add up to the piece's count. Every block names a
        // machine thread and gives its design colour as a '#' hex string.
        for (const QJsonValue& b : piece["blocks"].toArray()) {
            const QJsonObject block = b.toObject();
            blockStitches += block["stitches"].toInt();
            EXPECT_FALSE(block["machineThread"].toObject()["name"].toString().isEmpty());
            EXPECT_TRUE(block["designThread"].toObject()["color"].toString().startsWith("#"));
        }
        EXPECT_EQ(blockStitches, piece["stitches"].toInt());
        stitches += piece["stitches"].toInt();
        colorChanges += piece["colorChanges"].toInt();
        seconds += piece["estimatedSeconds"].toDouble();
        thread += piece["threadLengthMm"].toDouble();
        // Counts every block of every piece, so the run's "threads" list must have exactly one
        // entry per block.
        threads += static_cast<int>(piece["blocks"].toArray().size());
    }
    // In sewing order: piece by piece, block by block; piece 0 begins with Black.
    const QJsonArray order = run["threads"].toArray();
    ASSERT_EQ(order.size(), threads);
    const QJsonObject first = order[0].toObject();
    EXPECT_EQ(first["piece"].toInt(), 0);
    EXPECT_EQ(first["block"].toInt(), 0);
    EXPECT_EQ(first["designThread"].toObject()["name"].toString(), "Black");
    EXPECT_EQ(first["designThread"].toObject()["color"].toString(), "#000000");

    const QJsonObject total = run["total"].toObject();
    EXPECT_EQ(total["stitches"].toInt(), stitches);
    EXPECT_EQ(total["colorChanges"].toInt(), colorChanges);
    // A tolerance of 0.2 rather than exact equality, so the total and the per-piece values need
    // not agree to the last digit.
    EXPECT_NEAR(total["estimatedSeconds"].toDouble(), seconds, 0.2);
    EXPECT_NEAR(total["threadLengthMm"].toDouble(), thread, 0.2);
    // Each colour change counts a minute.
    EXPECT_GE(total["estimatedSeconds"].toDouble(), 60.0 * colorChanges);
}

}  // namespace
}  // namespace loomgate
