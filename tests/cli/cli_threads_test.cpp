// loomgate-cli with --thread-matching and --threads: what the files, the colour document and
// --json say of the threads, and a chart that cannot be read.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_fixture.h"

namespace loomgate {
namespace {

using namespace clitest;

// Binary mode writes the text byte for byte, with no newline translation.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// If stdout is not a JSON object, the result is an empty object and every lookup in it is
// undefined, so the checks fail rather than crash.
QJsonObject ParseRun(const Result& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// Without --threads the run reports document matching and no chart; with perceptual matching, each
// design thread gets the nearest thread of the CSV chart, whose name is taken from its brand
// column.
TEST_F(CliTest, ThreadMatchingAndTheStitchersChartInJsonAndTheColorDocument) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    WriteText(dir_ / "mine.csv",
              "brand,number,name,color\nMine,10,Jet,#050505\nMine,20,Snow,#FAFAFA\n"
              "Mine,30,Poppy,#C80A0A\n");
    const Result plain = Run({"--json", "-o", (dir_ / "plain").string(), design.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(ParseRun(plain)["threadMatching"].toString(), "document");
    EXPECT_TRUE(ParseRun(plain)["threadChart"].isNull());

    const Result own =
        Run({"--json", "--thread-matching", "perceptual", "--threads", (dir_ / "mine.csv").string(),
             "-o", (dir_ / "own").string(), design.string()});
    ASSERT_EQ(own.status, 0) << own.err;
    const QJsonObject run = ParseRun(own);
    EXPECT_EQ(run["threadMatching"].toString(), "perceptual");
    EXPECT_EQ(run["threadChart"].toString(), "Mine");
    for (const QJsonValue& t : run["threads"].toArray()) {
        const QJsonObject thread = t.toObject();
        const QString name = thread["designThread"].toObject()["name"].toString();
        const QJsonObject mine = thread["ownThread"].toObject();
        // The nearest chart colours: Black 000000 to Jet 050505, Red CC0000 to Poppy C80A0A, Snow
        // White FFFFFF to Snow FAFAFA.
        const QString expected = name == "Black" ? "Jet" : name == "Red" ? "Poppy" : "Snow";
        EXPECT_EQ(mine["name"].toString(), expected) << name.toStdString();
        EXPECT_LT(mine["deltaE00"].toDouble(), 10.0);
        EXPECT_GE(thread["machineThread"].toObject()["deltaE00"].toDouble(), 0.0);
    }
    // The colour document is written into the -o folder, with lines ending in CRLF and a third
    // column for the chart's thread.
    const std::string doc = Slurp(dir_ / "own" / "tiny_pes.txt");
    EXPECT_NE(doc.find("Color shown on machine ---> Color to be used ---> Your thread\r\n"),
              std::string::npos);
    EXPECT_NE(doc.find(" ---> DMC, 310, Black ---> Mine, 10, Jet\r\n"), std::string::npos) << doc;
    // The stitch files do not depend on the chart.
    EXPECT_EQ(Slurp(dir_ / "own" / "tiny.pes").size(), Slurp(dir_ / "plain" / "tiny.pes").size());
}

// A chart line whose third number is a word fails the run with 1 before anything is converted, so
// no stitch file exists.
TEST_F(CliTest, ChartThatCannotBeReadAndBadMatchingAreRefused) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    WriteText(dir_ / "bad.gpl", "GIMP Palette\n1 2 three Red\n");
    const Result bad = Run({"--threads", (dir_ / "bad.gpl").string(), design.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err,
              "loomgate-cli: Line 2 of the thread chart \"1 2 three Red\": a colour line starts "
              "with red, green and blue from 0 to 255\n");
    EXPECT_FALSE(fs::exists(dir_ / "tiny.pes"));

    const Result matching = Run({"--thread-matching", "nearest", design.string()});
    EXPECT_EQ(matching.status, 2);
    // Only the message is searched for, because the help hint follows it on stderr.
    EXPECT_NE(matching.err.find("--thread-matching must be document or perceptual, not "
                                "\"nearest\""),
              std::string::npos)
        << matching.err;
}

// The fixture points the settings folder at dir_/settings, so Config.cfg names a chart that is
// looked up in its Thread Charts folder, and the chart's name comes from its Name: line.
TEST_F(CliTest, ChartChosenInTheSettingsFolderIsUsed) {
    const fs::path design = WriteTinyDesign("tiny.csd");
    fs::create_directories(dir_ / "settings" / "Thread Charts");
    WriteText(dir_ / "settings" / "Thread Charts" / "kept.gpl",
              "GIMP Palette\nName: Kept\n0 0 0 Night 900\n");
    WriteText(dir_ / "settings" / "Config.cfg", R"({"threadChart":"kept.gpl"})");
    const Result r = Run({"--json", design.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject run = ParseRun(r);
    EXPECT_EQ(run["threadChart"].toString(), "Kept");
    const QJsonObject first = run["threads"].toArray()[0].toObject();
    // With one thread in the chart, every design thread matches it, so the first entry gets number
    // 900 whatever the order of the entries.
    EXPECT_EQ(first["ownThread"].toObject()["number"].toString(), "900");
}

}  // namespace
}  // namespace loomgate
