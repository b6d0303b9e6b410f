// loomgate-cli converting designs: the files it writes, what it prints, its exit codes.
#include <regex>

#include "cli/cli_fixture.h"

namespace loomgate {
namespace {

using namespace clitest;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::regex kPieceLine(
    R"(^[a-z_0-9]+\.(pes|jef|vp3): \d+ stitches, \d+ jumps, \d+ trims, \d+ color changes, \d+\.\d x \d+\.\d mm$)");

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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
    };
    for (const auto& c : cases) {
        const fs::path design = WriteTinyDesign("tiny.csd");
        WriteText(dir_ / "tiny_vp3.txt", "stale");
        const Result r = Run({"-f", c.format, design.string()});
        EXPECT_EQ(r.status, 0) << c.format << r.err;
        EXPECT_EQ(r.err, "") << c.format;
        ASSERT_EQ(r.out.rfind(c.resultText, 0), 0u) << r.out;
        const std::vector<std::string> lines = Lines(r.out.substr(c.resultText.size()));
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_TRUE(std::regex_match(lines[0], kPieceLine)) << lines[0];
        for (const std::string& file : c.files) {
            EXPECT_GT(fs::file_size(dir_ / file), 0u) << file;
            fs::remove(dir_ / file);
        }
        EXPECT_EQ(fs::exists(dir_ / "tiny_vp3.txt"), std::string(c.format) != "vp3") << c.format;
    }
}

TEST_F(CliTest, PiecesOutputFolderPlanDumpAndNoPreview) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    const fs::path out = dir_ / "out" / "sub";
    // A 6 mm hoop (from a settings file: the option keeps the settings page's bounds) holds
    // 2 x 2 cells of 3 mm: the 4 x 2 design becomes two pieces.
    WriteText(dir_ / "small-hoop.cfg", R"({"machineFrameSizeX":6.0,"MachineFrameSizeY":6.0})");
    const Result r = Run({"--config", (dir_ / "small-hoop.cfg").string(), "--cross-size", "3", "-o",
                          out.string(), "--no-preview", "--dump-plan", design.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Piece 1 of 2\nPiece 2 of 2\n");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "2 file(s) saved: ");
    EXPECT_EQ(lines[1], "tiny_n.pes");
    EXPECT_EQ(lines[2], "(and color translation doc)");
    EXPECT_EQ(lines[3].rfind("tiny_0.pes: ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("tiny_1.pes: ", 0), 0u);
    for (const char* file : {"tiny_0.pes", "tiny_0_pes.txt", "tiny_1.pes", "tiny_1_pes.txt"}) {
        EXPECT_TRUE(fs::exists(out / file)) << file;
    }
    EXPECT_FALSE(fs::exists(out / "tiny_0_Preview.png"));
    EXPECT_FALSE(fs::exists(dir_ / "tiny_0.pes"));
    const std::vector<std::string> plan = Lines(Slurp(out / "tiny_0_plan.txt"));
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front(), "Hint;Stitch;");
    EXPECT_EQ(plan.back(), "End;");
}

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

    WriteText(dir_ / "tiny-hoop.cfg", R"({"MachineFrameSizeX":1.0,"MachineFrameSizeY":1.0})");
    const Result hoop = Run({"--config", (dir_ / "tiny-hoop.cfg").string(), design.string()});
    EXPECT_EQ(hoop.status, 1);
    EXPECT_EQ(hoop.err, "loomgate-cli: Frame size too small for even one stitch\n");
    EXPECT_FALSE(fs::exists(dir_ / "tiny.pes"));
}

TEST_F(CliTest, SameDesignAndSettingsGiveIdenticalFiles) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    for (const char* format : {"pes", "jef", "vp3"}) {
        ASSERT_EQ(Run({"-q", "-f", format, "-o", (dir_ / "a").string(), design.string()}).status,
                  0);
        ASSERT_EQ(Run({"-q", "-f", format, "-o", (dir_ / "b").string(), design.string()}).status,
                  0);
    }
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "a")) {
        const fs::path other = dir_ / "b" / entry.path().filename();
        EXPECT_EQ(Slurp(entry.path()), Slurp(other)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, 6);  // 3 stitch files, 2 documents, one preview name for all formats
}

TEST_F(CliTest, XmlWrappedDesignIsUnpackedThenConverted) {
    const std::string bytes = Slurp(WriteTinyDesign("inner.csd"));
    fs::remove(dir_ / "inner.csd");
    WriteText(dir_ / "sent.xml", "<Design><Info><FileName>rose.csd</FileName></Info><BinaryData>" +
                                     Base64(bytes) + "</BinaryData></Design>");
    const Result r = Run({"-q", (dir_ / "sent.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "rose_FromXML.csd"), bytes);
    EXPECT_TRUE(fs::exists(dir_ / "rose_FromXML.pes"));
}

}  // namespace
}  // namespace loomgate
