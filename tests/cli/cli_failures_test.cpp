// loomgate-cli with hostile and odd inputs: the run either does the whole job or tells the
// truth (exit status, message) and leaves no file lost, replaced or half-written.
#include <fstream>

#include "cli/cli_fixture.h"

namespace loomgate {
namespace {

using namespace clitest;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of a folder (files, links, folders), sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CliTest, OptionValuesKeepTheSettingsPageBounds) {
    const std::string design = WriteTinyDesign("tiny.csd").string();
    const std::string hoopBounds = "--hoop sides must be between 20 and 2000 mm, not ";
    const std::string stitchBounds = " must be between 3.0 and 10.0 mm, not ";
    const struct {
        std::vector<std::string> args;
        std::string message;  // empty: accepted
    } cases[] = {
        {{"--hoop", "100000x100000"}, hoopBounds + "\"100000x100000\""},
        {{"--hoop", "19.9x100"}, hoopBounds + "\"19.9x100\""},
        {{"--hoop", "100x2000.5"}, hoopBounds + "\"100x2000.5\""},
        {{"--hoop", "1x1"}, hoopBounds + "\"1x1\""},
        {{"--hoop", "20x2000"}, ""},
        {{"--max-stitch", "0"}, "--max-stitch" + stitchBounds + "\"0\""},
        {{"--max-stitch", "2.99"}, "--max-stitch" + stitchBounds + "\"2.99\""},
        {{"--max-stitch", "10.01"}, "--max-stitch" + stitchBounds + "\"10.01\""},
        {{"--max-stitch", "3"}, ""},
        {{"--max-rhodes", "0"}, "--max-rhodes" + stitchBounds + "\"0\""},
        {{"--max-rhodes", "11"}, "--max-rhodes" + stitchBounds + "\"11\""},
        {{"--max-rhodes", "10"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-q", design});
        const Result r = Run(args);
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir_ / "tiny.pes"));
            for (const char* name : {"tiny.pes", "tiny_pes.txt", "tiny_Preview.png"})
                EXPECT_TRUE(fs::remove(dir_ / name)) << name;
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "loomgate-cli: " + c.message + "\nTry 'loomgate-cli --help'.\n");
        EXPECT_FALSE(fs::exists(dir_ / "tiny.pes"));
        EXPECT_FALSE(fs::exists(dir_ / "tiny_Preview.png"));
    }
}

// A stitch length of 0 from Config.cfg: the conversion fails, the run ends with exit 1, and the
// piece's earlier files stay as they were.
TEST_F(CliTest, AFailingPlanEndsTheRunAndKeepsThatPiecesFiles) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    const std::vector<std::string> stale = {"tiny.pes", "tiny_Preview.png", "tiny_pes.txt",
                                            "tiny_plan.txt"};
    for (const std::string& name : stale) WriteText(dir_ / name, "earlier " + name);
    WriteText(dir_ / "zero.cfg", R"({"MaxStitchLengthGen":0})");
    const Result r =
        Run({"--config", (dir_ / "zero.cfg").string(), "--dump-plan", design.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "loomgate-cli: Error while converting Stitch Plan: The maximum stitch length is "
              "below 0.1 mm\n");
    for (const std::string& name : stale) EXPECT_EQ(Slurp(dir_ / name), "earlier " + name);
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"stderr", "stdout", "tiny.csd", "tiny.pes",
                                                       "tiny_Preview.png", "tiny_pes.txt",
                                                       "tiny_plan.txt", "zero.cfg"}));
}

}  // namespace
}  // namespace loomgate
