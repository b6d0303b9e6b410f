// Runs the built loomgate-cli and checks exit status and exact output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("loomgate-cli-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program inside the test's temporary folder.
    Result Run(const std::vector<std::string>& args) {
        std::string command = "cd " + Quote(dir_.string()) + " && " + Quote(LOOMGATE_CLI_PATH);
        for (const auto& a : args) command += " " + Quote(a);
        command += " >" + Quote((dir_ / "stdout").string()) + " 2>" + Quote((dir_ / "stderr").string());
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir_ / "stdout");
        r.err = Slurp(dir_ / "stderr");
        return r;
    }

    // A 4 x 2 design: Black 3 cells and a back stitch of length 2, Snow White 1 cell and a
    // French knot, Red 3 cells, and an unused colour.
    fs::path WriteTinyDesign(const std::string& name) {
        cscFile d = testsupport::MakeEmptyDesign(4, 2, 10);
        testsupport::AddColor(d, "310", "Black", 0x000000, 0);
        testsupport::AddColor(d, "B5200", "Snow White", 0xFFFFFF, 1).colorSeries = "Satin";
        auto& red = testsupport::AddColor(d, "2", "Red", 0xCC0000, 2);
        red.colorPalette = "Anchor";
        red.colorSeries = "std";
        testsupport::AddColor(d, "99", "Unused", 0x999999, 3);
        const std::int32_t cells[2][4] = {{0, 0, 1, -1}, {2, 2, 2, 0}};
        for (std::int32_t y = 0; y < 2; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) d.Pixels.set(x, y, cells[y][x]);
        }
        d.BackStitches.push_back({{0, 0}, {2, 0}, 0xFF000000, 0});
        d.frenchKnots.push_back({{1, 1}, 0xFFFFFFFF, 0});
        const fs::path path = dir_ / name;
        testsupport::WriteDesignFile(path, d);
        return path;
    }

    fs::path dir_;
};

TEST_F(CliTest, InfoPrintsFooterAndColorTable) {
    const Result r = Run({"--info", WriteTinyDesign("tiny.csd").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "tiny.csd (Colors: 3, Size: 4x2px/10x5mm, Grid: 2.5mm)\n"
              "Palette\tNumber\tCount\tName\n"
              "Anchor\t2\t3\tRed\n"
              "DMC\t310\t5\tBlack\n"
              "DMC-Satin\tB5200\t2\tSnow White\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, DesignErrorsExitWithStatusOne) {
    const fs::path missing = dir_ / "missing.csd";
    cscFile negative = testsupport::MakeEmptyDesign(0, 0, 10);
    negative.width = -3;
    testsupport::WriteDesignFile(dir_ / "negative.csd", negative);
    cscFile unknown = testsupport::MakeEmptyDesign(1, 1, 10);
    unknown.frenchKnots.push_back({{0, 0}, 0xFF123456, 0});
    testsupport::WriteDesignFile(dir_ / "unknown.csd", unknown);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--info", missing.string()},
         "loomgate-cli: Cannot open the design file \"" + missing.string() + "\"\n"},
        {{"--info", (dir_ / "negative.csd").string()},
         "loomgate-cli: Damaged design file: negative width -3\n"},
        {{"--info", (dir_ / "unknown.csd").string()}, "loomgate-cli: Eintrag nicht gefunden\n"},
        {{WriteTinyDesign("convert.csd").string()}, "loomgate-cli: conversion not available yet\n"},
        {{"-f", "pes", "--cross-size=2.5", "--hoop", "100x100", "--no-frame", "-q",
          WriteTinyDesign("options.csd").string()},
         "loomgate-cli: conversion not available yet\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }
}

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
        {{"--format", "gif", design}, "--format must be pes, jef or vp3, not \"gif\""},
        {{"-f"}, "--format needs a value"},
        {{"--cross-size", "abc", design}, "--cross-size needs a positive number of millimetres, not \"abc\""},
        {{"--cross-size=-1", design}, "--cross-size needs a positive number of millimetres, not \"-1\""},
        {{"--hoop", "100", design}, "--hoop needs WIDTHxHEIGHT in millimetres, not \"100\""},
        {{"--hoop", "100x", design}, "--hoop needs a positive number of millimetres, not \"\""},
        {{"--info=yes", design}, "--info takes no value"},
    };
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
    EXPECT_EQ(help.out.rfind("Usage: loomgate-cli [OPTIONS] DESIGN\n", 0), 0u);
    EXPECT_NE(help.out.find("--info"), std::string::npos);
    EXPECT_NE(help.out.find("--hoop WxH"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Run({"-h"}).out, help.out);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("loomgate-cli ", 0), 0u);
    EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(CliTest, DesignPathAfterDoubleDash) {
    WriteTinyDesign("-dash.csd");
    const Result r = Run({"--info", "--", "-dash.csd"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("-dash.csd (Colors: 3", 0), 0u);
}

}  // namespace
}  // namespace loomgate
