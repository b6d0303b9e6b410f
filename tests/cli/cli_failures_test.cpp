// loomgate-cli with hostile and odd inputs: the run either does the whole job or tells the
// truth (exit status, message) and leaves no file lost, replaced or half-written.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "cli/cli_fixture.h"

namespace loomgate {
namespace {

using namespace clitest;

// Same helper as in the conversion tests: the bytes are written unchanged and the file is closed
// at the end of the statement.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of a folder (files, links, folders), sorted; the fixture's captured output left out.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        // On POSIX, filename() holds the native bytes, so names that are not UTF-8 come through
        // unchanged.
        const std::string name = e.path().filename();
        if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    // directory_iterator's order is unspecified; sorting lets whole listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Each case passes one option value. An empty message means the value is accepted: the run must
// then succeed and write the three pes files. A rejected value gives status 2, the exact message
// with the value quoted as typed, and no output. The bounds are inclusive: 20x2000, 3, 10, 100 and
// 1500 pass, while 19.9, 2000.5, 2.99, 10.01, 99 and 1501 fail. A fractional or non-numeric speed
// gets the same message.
TEST_F(CliTest, OptionValuesKeepTheSettingsPageBounds) {
    const std::string design = WriteTinyDesign("tiny.csd").string();
    const std::string hoopBounds = "--hoop sides must be between 20 and 2000 mm, not ";
    const std::string stitchBounds = " must be between 3.0 and 10.0 mm, not ";
    const std::string speedBounds =
        "--speed must be a whole number of stitches a minute between 100 and 1500, not ";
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
        {{"--speed", "99"}, speedBounds + "\"99\""},
        {{"--speed", "1501"}, speedBounds + "\"1501\""},
        {{"--speed", "600.5"}, speedBounds + "\"600.5\""},
        {{"--speed", "fast"}, speedBounds + "\"fast\""},
        {{"--speed", "100"}, ""},
        {{"--speed", "1500"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = c.args;
        // -q and the design are appended after the option under test.
        args.insert(args.end(), {"-q", design});
        const Result r = Run(args);
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir_ / "tiny.pes"));
            // fs::remove returns true only when something was removed, so this also checks each
            // file was written. Removing them keeps the folder empty for the next case.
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
    // Each stale file holds its own text ("earlier " plus its name), so any file replaced by the
    // failing run would no longer match.
    const fs::path design = WriteTinyDesign("tiny.csd");
    const std::vector<std::string> stale = {"tiny.pes", "tiny_Preview.png", "tiny_pes.txt",
                                            "tiny_plan.txt"};
    for (const std::string& name : stale) WriteText(dir_ / name, "earlier " + name);
    WriteText(dir_ / "zero.cfg", R"({"MaxStitchLengthGen":0})");
    const Result r =
        Run({"--config", (dir_ / "zero.cfg").string(), "--dump-plan", design.string()});
    EXPECT_EQ(r.status, 1);
    // No summary is printed when the conversion fails.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "loomgate-cli: Error while converting Stitch Plan: The maximum stitch length is "
              "below 0.1 mm\n");
    for (const std::string& name : stale) EXPECT_EQ(Slurp(dir_ / name), "earlier " + name);
    // The exact listing also shows that the run left no temporary or partial file beside the
    // design.
    EXPECT_EQ(Entries(dir_),
              (std::vector<std::string>{"tiny.csd", "tiny.pes", "tiny_Preview.png", "tiny_pes.txt",
                                        "tiny_plan.txt", "zero.cfg"}));
}

// A hand-edited Config.cfg that cannot be used, beside a "Config.cfg.bak" that is a folder: the
// command line says it ignores the file, runs on the defaults and never writes the settings.
TEST_F(CliTest, AnUnusableSettingsFileIsNeverWritten) {
    // The test expects the run to read settings/Config.cfg, whose path appears in the warning
    // checked below.
    const fs::path settings = dir_ / "settings";
    fs::create_directories(settings / "Config.cfg.bak");
    // The trailing comma before '}' makes this invalid JSON.
    const std::string edited = "{\"languageCode\":\"de\",\"machineFrameSizeX\":100.0,}\n";
    WriteText(settings / "Config.cfg", edited);
    const Result r = Run({"-q", WriteTinyDesign("tiny.csd").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Status 0: the run goes on with the defaults after printing the warning, which begins with
    // the file's path and then the reason.
    EXPECT_EQ(r.err.rfind("loomgate-cli: ignoring " + (settings / "Config.cfg").string() + ": ", 0),
              0u)
        << r.err;
    EXPECT_EQ(Slurp(settings / "Config.cfg"), edited);
    // Config.cfg keeps its exact bytes and nothing else appears in the folder; the folder named
    // Config.cfg.bak stays empty.
    EXPECT_EQ(Entries(settings), (std::vector<std::string>{"Config.cfg", "Config.cfg.bak"}));
    EXPECT_TRUE(fs::is_empty(settings / "Config.cfg.bak"));
}

// FileName and BinaryData are inserted with no escaping, so the tests can put nested elements or
// invalid Base64 inside them.
std::string XmlDocument(const std::string& fileName, const std::string& binaryData) {
    return "<Design><Info><FileName>" + fileName + "</FileName></Info><BinaryData>" + binaryData +
           "</BinaryData></Design>";
}

// The design itself is named x.pes, so -f pes would have the stitch file replace it. The run must
// refuse with status 1 before writing anything: the folder still holds only x.pes.
TEST_F(CliTest, AnOutputThatWouldBeTheDesignIsRefusedBeforeAnythingIsWritten) {
    const std::string bytes = Slurp(WriteTinyDesign("x.pes"));
    const Result r = Run({"-f", "pes", "x.pes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "loomgate-cli: The output would replace the design file \"x.pes\" itself\n");
    EXPECT_EQ(Slurp(dir_ / "x.pes"), bytes);
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"x.pes"}));
    // Through another spelling of the same folder.
    fs::create_directories(dir_ / "sub");
    // "sub/.." names the design's own folder by another path, while the design is given as an
    // absolute path. The check must therefore compare the resolved locations, not the strings.
    const Result other = Run({"-q", "-o", "sub/..", (dir_ / "x.pes").string()});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err.rfind("loomgate-cli: The output would replace the design file", 0), 0u)
        << other.err;
    EXPECT_EQ(Slurp(dir_ / "x.pes"), bytes);
    // Another format beside it is fine.
    EXPECT_EQ(Run({"-q", "-f", "jef", "x.pes"}).status, 0);
    EXPECT_EQ(Slurp(dir_ / "x.pes"), bytes);
    EXPECT_TRUE(fs::exists(dir_ / "x.jef"));
}

TEST_F(CliTest, FileNamesKeepTheirBytes) {
    // "\" is an ordinary character here, and names need not be UTF-8: each design keeps its own
    // outputs.
    const std::vector<std::string> stems = {"rose", "old\\rose", "r\xE9se", "r\xC3\xA9se"};
    for (const std::string& stem : stems) WriteTinyDesign(stem + ".csd");
    std::map<std::string, std::string> previews;
    for (const std::string& stem : stems) {
        const Result r = Run({"-q", stem + ".csd"});
        ASSERT_EQ(r.status, 0) << stem << r.err;
        previews[stem] = Slurp(dir_ / (stem + "_Preview.png"));
    }
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        for (const std::string suffix : {".pes", "_pes.txt", "_Preview.png"})
            EXPECT_TRUE(fs::is_regular_file(dir_ / (stem + suffix))) << suffix;
        // The colour doc must mention the stitch file's name, byte for byte, on its own
        // CRLF-terminated line.
        EXPECT_NE(Slurp(dir_ / (stem + "_pes.txt")).find("\r\n" + stem + ".pes\r\n"),
                  std::string::npos);
        EXPECT_EQ(Slurp(dir_ / (stem + "_Preview.png")), previews[stem]);
        // Bytes 1 to 3 of a PNG file are "PNG", after a first signature byte.
        EXPECT_EQ(previews[stem].substr(1, 3), "PNG");
    }
    // The design plus three outputs per stem; two stems mapping to one file name would change this
    // count.
    EXPECT_EQ(Entries(dir_).size(), 4 * stems.size());  // no other name appeared
}

TEST_F(CliTest, DamagedAndEmptyDesignsAreRefused) {
    const std::string tiny = Slurp(WriteTinyDesign("tiny.csd"));
    // A header for a 2048 x 2048 design cut to 378 bytes: the file declares far more cells than it
    // holds.
    cscFile huge = testsupport::MakeEmptyDesign(2048, 2048);
    std::vector<std::uint8_t> hugeBytes = testsupport::WriteDesignBytes(huge);
    hugeBytes.resize(378);
    WriteText(dir_ / "declares.csd", std::string(hugeBytes.begin(), hugeBytes.end()));
    // The multiplication happens before the division, so small sizes keep their share: for
    // example, 1000 bytes gives a cut at 450.
    const std::size_t cut = tiny.size() * 45 / 100;
    WriteText(dir_ / "cut.csd", tiny.substr(0, cut));
    WriteText(dir_ / "empty.csd", "");
    const std::string cutOff = "loomgate-cli: Damaged design file: the file ends at byte ";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string errStart;
    } cases[] = {
        {"a 378-byte file declaring 2048 x 2048 cells", {"declares.csd"}, cutOff + "378, "},
        {"a design cut off at 45 %", {"cut.csd"}, cutOff + std::to_string(cut) + ", "},
        {"an empty file", {"empty.csd"}, "loomgate-cli: Damaged design file: the file is empty\n"},
        {"an empty file, --info",
         {"--info", "empty.csd"},
         "loomgate-cli: Damaged design file: the file is empty\n"},
        {"an empty BinaryData",
         {"empty.xml"},
         "loomgate-cli: Invalid XML: The BinaryData node holds no data.\n"},
        {"invalid Base64",
         {"invalid.xml"},
         "loomgate-cli: Invalid XML: The BinaryData node holds no data.\n"},
        {"Base64 of a few bytes", {"few.xml"}, cutOff + "3, "},
        {"60,000 nested elements in FileName",
         {"deep.xml"},
         "loomgate-cli: Invalid XML: Elements are nested more than 256 deep.\n"},
    };
    // Empty and invalid Base64 get the same message. "abc" decodes to three bytes, which are
    // unpacked and then fail as a design ending at byte 3.
    WriteText(dir_ / "empty.xml", XmlDocument("rose.csd", ""));
    WriteText(dir_ / "invalid.xml", XmlDocument("rose.csd", "!!!!####"));
    WriteText(dir_ / "few.xml", XmlDocument("few.csd", Base64("abc")));
    std::string nested;
    // Wraps from the inside out: 60,000 levels of 7 bytes each, about 420,000 bytes, far past the
    // 256-level limit in the expected message.
    for (int i = 0; i < 60000; ++i) nested = "<b>" + nested + "</b>";
    WriteText(dir_ / "deep.xml", XmlDocument("a" + nested + ".csd", Base64(tiny)));
    // Listed after every input file is written, so each failing run must add nothing.
    const std::vector<std::string> before = Entries(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        std::vector<std::string> now = Entries(dir_);
        // Only the "few" case writes this file. std::erase is a no-op when the name is absent, so
        // the comparison holds for every case.
        std::erase(now, std::string("few_FromXML.csd"));  // the unpacked bytes stay
        EXPECT_EQ(now, before);
    }
}

// rose_FromXML.csd is a symlink to a file outside the folder, and rose_FromXML_2.csd holds other
// bytes. Unpacking must write through neither of them and take the next free numbered name.
TEST_F(CliTest, UnpackingAnXmlDesignNeverDestroysAFile) {
    const std::string design = Slurp(WriteTinyDesign("inner.csd"));
    fs::remove(dir_ / "inner.csd");
    WriteText(dir_ / "rose.xml", XmlDocument("rose.csd", Base64(design)));
    fs::create_directories(dir_ / "outside");
    WriteText(dir_ / "outside" / "victim.csd", "keep");
    fs::create_symlink(dir_ / "outside" / "victim.csd", dir_ / "rose_FromXML.csd");
    WriteText(dir_ / "rose_FromXML_2.csd", "another design");

    // --info decodes in memory: nothing is written, the names stay as they are.
    const std::vector<std::string> before = Entries(dir_);
    const Result info = Run({"--info", "rose.xml"});
    EXPECT_EQ(info.status, 0) << info.err;
    // The tiny design reports 3 colours and 4 x 2 cells, under the name the unpacked file would
    // get.
    EXPECT_EQ(info.out.rfind("rose_FromXML.csd (Colors: 3, Size: 4x2px", 0), 0u) << info.out;
    EXPECT_EQ(Entries(dir_), before);

    // A conversion passes over the link and the other file.
    const Result r = Run({"-q", "rose.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "rose_FromXML_3.csd"), design);
    EXPECT_TRUE(fs::exists(dir_ / "rose_FromXML_3.pes"));
    EXPECT_EQ(Slurp(dir_ / "outside" / "victim.csd"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir_ / "rose_FromXML.csd"));
    EXPECT_EQ(Slurp(dir_ / "rose_FromXML_2.csd"), "another design");
    // Again: the third name holds exactly these bytes and is used as it is.
    EXPECT_EQ(Run({"-q", "rose.xml"}).status, 0);
    // A rerun reuses _3 because its bytes already match, so no _4 appears.
    EXPECT_FALSE(fs::exists(dir_ / "rose_FromXML_4.csd"));

    // --output-dir receives the unpacked design too.
    const Result out = Run({"-q", "-o", "out", "rose.xml"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(Slurp(dir_ / "out" / "rose_FromXML.csd"), design);
    EXPECT_EQ(Entries(dir_ / "out"),
              (std::vector<std::string>{"rose_FromXML.csd", "rose_FromXML.pes",
                                        "rose_FromXML_Preview.png", "rose_FromXML_pes.txt"}));
}

TEST_F(CliTest, NamesTooLongForTheFolderAreRefusedBeforeAnythingIsWritten) {
    // The longest file name this folder's file system allows; for example, 255 on many Linux file
    // systems.
    const long nameMax = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const auto n = static_cast<std::size_t>(nameMax);
    // The preview name is the longest: stem + "_Preview.png" (12 bytes).
    for (std::size_t stem = n - 15; stem <= n - 9; ++stem) {
        SCOPED_TRACE(stem);
        const std::string name(stem, 's');
        WriteTinyDesign(name + ".csd");
        const Result r = Run({"-q", name + ".csd"});
        if (stem + 12 <= n) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(fs::exists(dir_ / (name + "_Preview.png")));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "loomgate-cli: File name too long for the output folder: \"" + name +
                                 "_Preview.png\" (" + std::to_string(stem + 12) +
                                 " bytes, at most " + std::to_string(n) + ")\n");
            EXPECT_FALSE(fs::exists(dir_ / (name + ".pes")));
        }
        // Temporary names begin with ".lg"; none may be left behind, whether the run succeeded or
        // was refused.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_NE(entry.path().filename().string().rfind(".lg", 0), 0u)
                << "temporary file left";
        // The folder is recreated for every stem, so each run starts empty.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// Runs loomgate-cli on a design of many pieces, sends `signals` once the second piece has
// started, and returns the exit status and everything it wrote on stderr.
Result RunAndSignal(const fs::path& dir, const std::vector<std::string>& args,
                    const std::vector<int>& signals) {
    // In the child, stderr goes into the pipe and stdout to /dev/null. The child then changes into
    // the folder, points the settings folder at "settings" there, and execs the program. Statuses
    // 99 and 98 mark a failed chdir or exec, and _exit skips the atexit handlers and buffer
    // flushes copied from the parent.
    int errPipe[2];
    EXPECT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(99);
        ::setenv("LOOMGATE_SETTINGS_DIR", (dir / "settings").c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(LOOMGATE_CLI_PATH));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LOOMGATE_CLI_PATH, argv.data());
        ::_exit(98);
    }
    ::close(errPipe[1]);
    Result r;
    bool sent = false;
    char buffer[4096];
    // read returns 0 only when every write end is closed. The parent closed its own copy above, so
    // the loop ends when the child exits.
    for (ssize_t got; (got = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
        r.err.append(buffer, static_cast<std::size_t>(got));
        // The whole accumulated text is searched because the message may be split across two
        // reads. All signals are sent back to back, only once.
        if (!sent && r.err.find("Piece 2 of ") != std::string::npos) {
            for (int signal : signals) ::kill(pid, signal);
            sent = true;
        }
    }
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus its number. A normal exit passes its own status
    // through.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// A square design, black on the left and red on the right.
cscFile TwoHalves(std::int32_t side) {
    // Columns 0 to side/2-1 take colour 0 and the rest colour 1; for 120, that is 60 columns each.
    cscFile d = testsupport::MakeEmptyDesign(side, side);
    testsupport::AddColor(d, "310", "Black", 0x000000, 0);
    testsupport::AddColor(d, "2", "Red", 0xCC0000, 1);
    testsupport::FillCells(d, 0, 0, side / 2, side, 0);
    testsupport::FillCells(d, side / 2, 0, side / 2, side, 1);
    return d;
}

// How many pieces `stem` has with all three of their files; fails for a piece with only some.
std::size_t CompletePieces(const fs::path& folder, const std::string& stem, int pieces) {
    std::size_t complete = 0;
    for (int k = 0; k < pieces; ++k) {
        char name[64];
        // Expected piece names are zero-padded: three digits when there are more than 100 pieces
        // ("big_007"), otherwise two ("big_a_07").
        std::snprintf(name, sizeof name, pieces > 100 ? "%s_%.3d" : "%s_%.2d", stem.c_str(), k);
        const int present = fs::exists(folder / (std::string(name) + ".pes")) +
                            fs::exists(folder / (std::string(name) + "_pes.txt")) +
                            fs::exists(folder / (std::string(name) + "_Preview.png"));
        // Each exists() counts as 0 or 1, so present is how many of the three files are there.
        EXPECT_TRUE(present == 0 || present == 3) << name;
        complete += present == 3 ? 1 : 0;
    }
    return complete;
}

// Every case must end with status 130, even for SIGTERM and SIGHUP. Being killed by SIGTERM would
// report 143, so 130 means the program caught the signal and exited itself. With one signal, the
// last line gives the count of finished pieces, which must match the pieces on disk.
TEST_F(CliTest, SignalsStopAfterTheCurrentPieceAndASecondOneAtOnce) {
    const cscFile d = TwoHalves(120);
    const struct {
        const char* name;
        std::vector<int> signals;
    } cases[] = {
        {"SIGINT", {SIGINT}},
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP", {SIGHUP}},
        {"SIGINT twice", {SIGINT, SIGINT}},
        {"SIGTERM, then SIGHUP", {SIGTERM, SIGHUP}},
    };
    // 120 cells in 6-cell pieces make 20 x 20 = 400 pieces.
    const std::regex stopped(R"(Stopped after piece (\d+) of 400\n$)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        testsupport::WriteDesignFile(dir_ / "out" / "big.csd", d);
        // 20 mm hoop, 3 mm crosses: 6 x 6 cells a piece, 20 x 20 pieces.
        const Result r = RunAndSignal(
            dir_ / "out", {"--hoop", "20x20", "--cross-size", "3", "big.csd"}, c.signals);
        EXPECT_EQ(r.status, 130) << r.err;
        std::smatch match;
        const bool once = c.signals.size() == 1;
        std::size_t done = 0;
        if (once) {
            ASSERT_TRUE(std::regex_search(r.err, match, stopped))
                << r.err.substr(r.err.size() > 200 ? r.err.size() - 200 : 0);
            done = std::stoul(match[1]);
            // At least 2, because the signal is sent only after piece 2 has started.
            EXPECT_GE(done, 2u);
            EXPECT_LT(done, 400u);
        }
        // Every piece has all of its files or none, and nothing temporary is left.
        const std::size_t complete = CompletePieces(dir_ / "out", "big", 400);
        if (once) {
            EXPECT_EQ(complete, done);
        }
        EXPECT_LT(complete, 400u);
        // The design plus three files per complete piece: no partial piece and no temporary file.
        EXPECT_EQ(Entries(dir_ / "out").size(), 1 + 3 * complete);  // the design and the pieces
    }
}

// The first signal while many pieces are planned ahead and wait to be saved: after the line that
// says the signal came, at most the piece being written is still saved, and the files on disk
// are exactly the pieces the program reported ("Piece k of N" once k pieces are on disk).
TEST_F(CliTest, FirstSignalWritesAtMostThePieceBeingWritten) {
    const cscFile d = TwoHalves(120);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        testsupport::WriteDesignFile(dir_ / "out" / "big.csd", d);
        const Result r = RunAndSignal(
            dir_ / "out", {"--hoop", "20x20", "--cross-size", "3", "big.csd"}, {signal});
        EXPECT_EQ(r.status, 130) << r.err;
        std::istringstream lines(r.err);
        std::size_t reported = 0;
        std::size_t afterSignal = 0;
        bool signalled = false;
        std::size_t stoppedAfter = 0;
        // Piece lines must count up from 1 without gaps. Lines after the "Stopping" notice are
        // counted to bound what is saved after the signal.
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_match(line, match, std::regex(R"(Piece (\d+) of 400)"))) {
                EXPECT_EQ(std::stoul(match[1]), reported + 1) << "pieces reported in order";
                ++reported;
                if (signalled) ++afterSignal;
            } else if (line ==
                       "Stopping after the piece being written (a second signal stops at "
                       "once)") {
                signalled = true;
            } else if (std::regex_match(line, match,
                                        std::regex(R"(Stopped after piece (\d+) of 400)"))) {
                stoppedAfter = std::stoul(match[1]);
            }
        }
        EXPECT_TRUE(signalled) << r.err;
        EXPECT_LE(afterSignal, 1u) << r.err;
        EXPECT_GE(reported, 2u);
        EXPECT_LT(reported, 400u);
        // The closing count, the reported pieces and the files on disk must all agree.
        EXPECT_EQ(stoppedAfter, reported);
        EXPECT_EQ(CompletePieces(dir_ / "out", "big", 400), reported);
        EXPECT_EQ(Entries(dir_ / "out").size(), 1 + 3 * reported);  // nothing temporary either
    }
}

// Many designs: the first signal lets the design under way finish its piece and starts no other;
// the second stops at once. Only whole pieces are left, and nothing temporary.
TEST_F(CliTest, SignalsStopABatchAfterThePiecesUnderWay) {
    // 36 x 36 cells in a 20 mm hoop with 3 mm crosses: 6 x 6 pieces.
    const cscFile d = TwoHalves(36);
    // With --jobs 1 and the folder "." as the input, the test expects the designs to be processed
    // in name order: a, b, c, d.
    const std::vector<std::string> stems = {"big_a", "big_b", "big_c", "big_d"};
    const struct {
        const char* name;
        std::vector<int> signals;
    } cases[] = {{"SIGINT", {SIGINT}}, {"SIGTERM, then SIGINT", {SIGTERM, SIGINT}}};
    const std::regex stopped(
        R"(\./big_b\.csd: Stopped (after piece (\d+) of 36|before the first piece)\n)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir_ / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        for (const std::string& stem : stems)
            testsupport::WriteDesignFile(out / (stem + ".csd"), d);
        // The signals go once the first design's messages are printed: when it has ended.
        const Result r = RunAndSignal(
            out, {"--jobs", "1", "--hoop", "20x20", "--cross-size", "3", "."}, c.signals);
        EXPECT_EQ(r.status, 130) << r.err;
        std::vector<std::size_t> complete;
        for (const std::string& stem : stems) complete.push_back(CompletePieces(out, stem, 36));
        // The first design is complete, the second partial at most, and the last two untouched.
        EXPECT_EQ(complete[0], 36u);
        EXPECT_LT(complete[1], 36u);
        EXPECT_EQ(complete[2], 0u);
        EXPECT_EQ(complete[3], 0u);
        // The four designs plus three files per complete piece of the first two designs.
        EXPECT_EQ(Entries(out).size(), stems.size() + 3 * (complete[0] + complete[1]));
        if (c.signals.size() == 1) {
            std::smatch match;
            ASSERT_TRUE(std::regex_search(r.err, match, stopped)) << r.err;
            const bool started = match[2].matched;
            EXPECT_EQ(complete[1], started ? std::stoul(match[2]) : 0u);
            EXPECT_TRUE(r.err.ends_with(started ? "Stopped: 2 designs not started\n"
                                                : "Stopped: 3 designs not started\n"))
                << r.err;
        }
    }
}

}  // namespace
}  // namespace loomgate
