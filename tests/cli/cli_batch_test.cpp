// loomgate-cli with many designs in one call: each converted as a call of its own would, the
// output in the order given whatever finishes first, a table (or one JSON document) at the end.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <regex>

#include "cli/cli_fixture.h"
#include "support/design_fixtures.h"
#include "support/oxs_writer.h"

namespace loomgate {
namespace {

using namespace clitest;

// The stream is a temporary, so the file is closed and complete before the next statement reads or
// renames it; binary mode keeps the bytes exactly as given.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below a folder and its bytes, by path relative to the folder.
std::map<std::string, std::string> Files(const fs::path& folder) {
    // Keyed by relative path, so two folders with the same layout and contents compare equal
    // whatever order the directory iterator yields.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[e.path().lexically_relative(folder).string()] = Slurp(e);
    }
    return files;
}

// Splits on '\n' without keeping it; a final newline adds no empty line, and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The stitches of a single call's "Total (...)" line.
std::string TotalStitches(const std::string& out) {
    // The match needs a newline before "Total", so it finds a Total line only when some line
    // precedes it; on no match the test records a failure and m[1] is empty.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex(R"(\nTotal \([^)]*\): (\d+) stitches)")))
        << out;
    return m[1];
}

class CliBatchTest : public CliTest {
  protected:
    // Three designs (one a 2-piece design, one wrapped in XML), and a damaged one, in `folder`.
    void WriteDesigns(const fs::path& folder) {
        fs::create_directories(folder);
        // The tiny design's bytes are kept: c.xml wraps them in Base64 and d.csd gets only their
        // first half, which makes it the damaged design.
        const std::string tiny = Slurp(WriteTinyDesign("tiny.csd"));
        fs::rename(dir_ / "tiny.csd", folder / "a.csd");
        // The tests expect this one to come out in two pieces under a 100x100 hoop (b_1.pes,
        // "Piece 1 of 2").
        testsupport::WriteDesignFile(folder / "b.pad", testsupport::MakeTwoColorDesign(60, 20));
        WriteText(folder / "c.xml",
                  "<Design><Info><FileName>rose.csd</FileName></Info>"
                  "<BinaryData>" +
                      Base64(tiny) + "</BinaryData></Design>");
        WriteText(folder / "d.csd", tiny.substr(0, tiny.size() / 2));
        // Not a design; a folder search has to pass over it, as the tables' rows show.
        WriteText(folder / "notes.txt", "not a design");
    }
};

TEST_F(CliBatchTest, AFolderConvertsAsSeparateCallsAndReportsTheDamagedDesign) {
    WriteDesigns(dir_ / "one");
    WriteDesigns(dir_ / "all");
    std::map<std::string, Result> single;
    // The same four designs converted one call each, in folder "one", give what the batch over
    // "all" must reproduce.
    for (const char* name : {"a.csd", "b.pad", "c.xml", "d.csd"}) {
        single[name] = Run({"--hoop", "100x100", "one/" + std::string(name)});
    }
    EXPECT_EQ(single["d.csd"].status, 1);

    const Result r = Run({"--hoop", "100x100", "all"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The batch leaves exactly the files the separate calls left, so the damaged design writes
    // nothing the single call does not.
    EXPECT_EQ(Files(dir_ / "all"), Files(dir_ / "one"));
    EXPECT_EQ(Files(dir_ / "all").count("b_1.pes"), 1u);  // b.pad is two pieces

    // stderr: each design's messages in turn, naming it.
    std::string err;
    // Each line of a single call's stderr gets the design's path inserted: after the
    // "loomgate-cli: " prefix when the line starts with it (rfind at 0 is a starts-with test),
    // otherwise at the front.
    for (const char* name : {"a.csd", "b.pad", "c.xml", "d.csd"}) {
        for (const std::string& line : Lines(single[name].err)) {
            const std::string program = "loomgate-cli: ";
            err += line.rfind(program, 0) == 0
                       ? program + "all/" + name + ": " + line.substr(program.size()) + "\n"
                       : "all/" + std::string(name) + ": " + line + "\n";
        }
    }
    EXPECT_EQ(r.err, err);
    // Since the expected stderr is built in order a, b, c, d, this holds only if a.csd's own call
    // wrote nothing to stderr.
    EXPECT_EQ(r.err.rfind("all/b.pad: Piece 1 of 2\n", 0), 0u) << r.err;

    // stdout: each converted design's text under its name, then the table.
    std::string out;
    // d.csd is left out: a failed design gets no heading and no text on stdout.
    for (const char* name : {"a.csd", "b.pad", "c.xml"}) {
        out += "==> all/" + std::string(name) + " <==\n" + single[name].out + "\n";
    }
    const std::string a = TotalStitches(single["a.csd"].out);
    const std::string b = TotalStitches(single["b.pad"].out);
    // a.csd and c.xml are the same tiny design, so the total is twice its count plus b's; e.g. a =
    // 120, b = 900 gives 1140.
    const std::string sum = std::to_string(2 * std::stoi(a) + std::stoi(b));
    // ASSERT so that the substr offsets below refer to the table and nothing before it.
    ASSERT_EQ(r.out.substr(0, out.size()), out);
    const std::vector<std::string> rows = Lines(r.out.substr(out.size()));
    // The header, one row per design, and the Total row.
    ASSERT_EQ(rows.size(), 6u) << r.out;
    // Four columns without spaces, each followed by one or more spaces, then exactly two spaces
    // before the result, which may itself contain spaces ("3 of 4 converted").
    const std::regex row(R"((\S+) +(\S+) +(\S+) +(\S+)  (.+))");
    // An empty entry is not compared; the time differs from run to run.
    const std::vector<std::vector<std::string>> expected = {
        {"Design", "Pieces", "Stitches", "Time", "Result"},
        {"all/a.csd", "1", a, "", "converted"},
        {"all/b.pad", "2", b, "", "converted"},
        {"all/c.xml", "1", a, "", "converted"},
        {"all/d.csd", "-", "-", "-", "failed"},
        {"Total", "4", sum, "", "3 of 4 converted"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(rows[i], m, row)) << rows[i];
        for (std::size_t c = 0; c < 5; ++c) {
            if (!expected[i][c].empty()) {
                EXPECT_EQ(m[c + 1], expected[i][c]) << rows[i];
            }
        }
        // The columns are aligned: the result always begins at the same place.
        EXPECT_EQ(rows[i].size() - m[5].length(), rows[0].size() - 6) << rows[i];
    }
}

// Whatever finishes first, --jobs 1 and --jobs 2 print the same and leave the same files; two
// designs writing the same names into one folder leave those of the later one, as separate calls
// in that order would.
TEST_F(CliBatchTest, JobsGiveTheSameOutputInTheOrderGiven) {
    WriteDesigns(dir_ / "x");
    fs::create_directories(dir_ / "y");
    // A different design with the same name as x/a.csd: both write a.pes into the one output
    // folder, and y/a.csd comes later in the list.
    testsupport::WriteDesignFile(dir_ / "y" / "a.csd", testsupport::MakeTwoColorDesign(30, 20));
    const std::vector<std::string> designs = {"x/b.pad", "x/a.csd", "x/c.xml", "y/a.csd",
                                              "x/d.csd"};
    std::map<std::string, Result> results;
    for (const char* jobs : {"1", "2"}) {
        // Each jobs value writes into a folder of its own so the two sets of files can be
        // compared.
        std::vector<std::string> args = {"--jobs", jobs, "-o", std::string("out") + jobs};
        args.insert(args.end(), designs.begin(), designs.end());
        results[jobs] = Run(args);
        EXPECT_EQ(results[jobs].status, 1) << results[jobs].err;
    }
    EXPECT_EQ(results["1"].out, results["2"].out);
    EXPECT_EQ(results["1"].err, results["2"].err);
    EXPECT_EQ(Files(dir_ / "out1"), Files(dir_ / "out2"));
    // y/a.csd converted alone gives the a.pes the batch must leave behind, the later design's.
    ASSERT_EQ(Run({"-q", "-o", "last", "y/a.csd"}).status, 0);
    EXPECT_EQ(Slurp(dir_ / "out2" / "a.pes"), Slurp(dir_ / "last" / "a.pes"));
    std::vector<std::string> headings;
    for (const std::string& line : Lines(results["2"].out)) {
        if (line.rfind("==> ", 0) == 0) headings.push_back(line);
    }
    // Headings appear only for converted designs and in the order given; the failed x/d.csd has
    // none.
    EXPECT_EQ(headings, (std::vector<std::string>{"==> x/b.pad <==", "==> x/a.csd <==",
                                                  "==> x/c.xml <==", "==> y/a.csd <=="}));
}

TEST_F(CliBatchTest, FoldersAreSearchedInNameOrder) {
    fs::create_directories(dir_ / "f" / "sub" / "deeper");
    fs::create_directories(dir_ / "empty");
    // Differing extensions and letter case, and two levels of subfolders that only a recursive
    // search reaches.
    for (const char* name : {"f/b.CSD", "f/a.cscp", "f/sub/c.csc", "f/sub/deeper/a.csd"}) {
        WriteTinyDesign("tiny.csd");
        fs::rename(dir_ / "tiny.csd", dir_ / name);
    }
    WriteText(dir_ / "f" / "readme.txt", "");
    // A pattern of another program joins them; a preview picture of an earlier run does not.
    WriteText(dir_ / "f" / "p.oxs",
              testsupport::WriteOxsDocument(testsupport::MakeTwoColorDesign(4, 3)));
    // Must not become a row, although it sits next to designs.
    WriteText(dir_ / "f" / "p_Preview.png", "");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> designs;  // the table's rows
        int status;
        std::string err;
    } cases[] = {
        {{"f"}, {"f/a.cscp", "f/b.CSD", "f/p.oxs"}, 0, ""},
        {{"--recursive", "f"},
         {"f/a.cscp", "f/b.CSD", "f/p.oxs", "f/sub/c.csc", "f/sub/deeper/a.csd"},
         0,
         ""},
        {{"-r", "f/sub", "empty", "f/b.CSD"},
         {"f/sub/c.csc", "f/sub/deeper/a.csd", "empty", "f/b.CSD"},
         1,
         "loomgate-cli: empty: No design files in the folder or its subfolders\n"},
        {{"empty"}, {"empty"}, 1, "loomgate-cli: empty: No design files in the folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = {"--no-preview"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        const std::vector<std::string> lines = Lines(r.out);
        // The design rows plus at least the header and the Total line.
        ASSERT_GE(lines.size(), c.designs.size() + 2) << r.out;
        for (std::size_t i = 0; i < c.designs.size(); ++i) {
            const std::string& line = lines[lines.size() - c.designs.size() - 1 + i];
            // The row's first column, up to its first space.
            EXPECT_EQ(line.substr(0, line.find(' ')), c.designs[i]);
        }
    }
}

// --json: one document for the whole call; each run's part is what a call of its own prints.
TEST_F(CliBatchTest, JsonIsOneDocumentForTheCall) {
    WriteDesigns(dir_ / "j");
    const Result single = Run({"--json", "j/b.pad"});
    ASSERT_EQ(single.status, 0) << single.err;
    // The damaged design in the middle checks that the array keeps the order given and that a
    // failure does not stop the designs after it.
    const Result r = Run({"--json", "j/b.pad", "j/d.csd", "j/a.csd"});
    EXPECT_EQ(r.status, 1);
    QJsonParseError error;
    const QJsonObject call =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out;
    const QJsonArray designs = call["designs"].toArray();
    ASSERT_EQ(designs.size(), 3);
    const QJsonObject b = designs[0].toObject(), d = designs[1].toObject(),
                      a = designs[2].toObject();
    EXPECT_EQ(b["design"].toString(), "j/b.pad");
    EXPECT_EQ(b["result"].toString(), "converted");
    EXPECT_TRUE(b["message"].isNull());
    // A converted design's "run" is the whole document its own call prints.
    EXPECT_EQ(b["run"].toObject(),
              QJsonDocument::fromJson(QByteArray::fromStdString(single.out)).object());
    EXPECT_EQ(d["result"].toString(), "failed");
    EXPECT_EQ(d["message"].toString().toStdString().rfind("Damaged design file: ", 0), 0u);
    EXPECT_TRUE(d["run"].isNull());
    EXPECT_EQ(a["result"].toString(), "converted");
    EXPECT_EQ(call["designsTotal"].toInt(), 3);
    EXPECT_EQ(call["converted"].toInt(), 2);
    EXPECT_EQ(call["failed"].toInt(), 1);
    EXPECT_EQ(call["stopped"].toInt(), 0);
    EXPECT_EQ(call["notStarted"].toInt(), 0);
    const auto stitches = [](const QJsonObject& o) {
        return o["run"].toObject()["total"].toObject()["stitches"].toInt();
    };
    // The call's total counts only the converted designs; the failed one has a null run.
    EXPECT_EQ(call["total"].toObject()["stitches"].toInt(), stitches(a) + stitches(b));
    EXPECT_GT(stitches(a), 0);
}

TEST_F(CliBatchTest, ACommandLineThatCannotBeUnderstoodConvertsNothing) {
    WriteDesigns(dir_ / "u");
    const auto before = Files(dir_ / "u");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--jobs", "0", "u"}, "--jobs must be a whole number of designs from 1 to 256, not \"0\""},
        {{"-j", "two", "u"}, "--jobs must be a whole number of designs from 1 to 256, not \"two\""},
        {{"--jobs=257", "u"},
         "--jobs must be a whole number of designs from 1 to 256, not \"257\""},
        {{"u", "--jobs"}, "--jobs needs a value"},
        {{"--recursive=yes", "u"}, "--recursive takes no value"},
        {{"--info", "u/a.csd", "u/b.pad"}, "only one design file can be given"},
        {{"u", "--bogus", "u/a.csd"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        // Each case also names a valid folder or design, so status 2 with empty stdout means the
        // line was rejected before any conversion began.
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "loomgate-cli: " + c.message + "\nTry 'loomgate-cli --help'.\n");
    }
    // The folder is unchanged, so no case wrote output beside the designs.
    EXPECT_EQ(Files(dir_ / "u"), before);
}

}  // namespace
}  // namespace loomgate
