// The worksheet written by loomgate-cli --worksheet, read as its reader sees it: pdftotext for
// the words, pdfinfo for the pages and the paper, pdftoppm at 300 dpi for the geometry of the
// placement templates (300 px = 25.4 mm).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "support/read_file.h"
#include "support/stitch_decoders.h"

namespace loomgate::clitest {
namespace {

constexpr double kMmPerPixel = 25.4 / 300;

// A picture of a page as pdftoppm writes it (binary PPM, 8 bits a channel).
struct Raster {
    int width = 0;
    int height = 0;
    std::string rgb;  // 3 bytes a pixel, row by row

    unsigned char at(int x, int y, int channel) const {
        return static_cast<unsigned char>(
            rgb[3 * (static_cast<std::size_t>(y) * width + x) + channel]);
    }
};

struct Point {
    double x = 0;
    double y = 0;
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

class WorksheetTest : public CliTest {
  protected:
    // Runs a command in the test's folder and returns what it printed on stdout.
    std::string Tool(const std::string& command) {
        const std::string out = (dir_ / "tool.out").string();
        const int status = std::system(
            ("cd " + Quote(dir_.string()) + " && " + command + " >" + Quote(out) + " 2>/dev/null")
                .c_str());
        EXPECT_EQ(status, 0) << command;
        return Slurp(out);
    }

    // The words of the pages (all, or first to last), every run of blanks as one space; only
    // those right of `leftMm` when given.
    std::string Text(const fs::path& pdf, int first = 0, int last = 0, double leftMm = 0) {
        std::string command = "pdftotext -layout";
        if (first > 0) command += " -f " + std::to_string(first) + " -l " + std::to_string(last);
        if (leftMm > 0) {
            command += " -x " + std::to_string(std::lround(leftMm * 72 / 25.4)) +
                       " -y 0 -W 10000 -H 10000";
        }
        const std::string text = Tool(command + " " + Quote(pdf.string()) + " -");
        return std::regex_replace(text, std::regex("[ \t]+"), " ");
    }

    // Every word of the document with its page (from 1) and box in millimetres, as pdftotext
    // -bbox gives them.
    struct Word {
        int page = 0;
        std::string text;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    std::vector<Word> Words(const fs::path& pdf) {
        const std::string xml = Tool("pdftotext -bbox " + Quote(pdf.string()) + " -");
        static const std::regex word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        std::vector<Word> words;
        int page = 0;
        std::istringstream lines(xml);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("<page ") != std::string::npos) ++page;
            std::smatch m;
            if (!std::regex_search(line, m, word)) continue;
            const double mm = 25.4 / 72;
            words.push_back({page, m[5], std::stod(m[1]) * mm, std::stod(m[2]) * mm,
                             std::stod(m[3]) * mm, std::stod(m[4]) * mm});
        }
        return words;
    }

    Raster Render(const fs::path& pdf, int page) {
        const std::string n = std::to_string(page);
        Tool("pdftoppm -r 300 -f " + n + " -l " + n + " -singlefile " + Quote(pdf.string()) +
             " page");
        const std::string bytes = Slurp(dir_ / "page.ppm");
        Raster raster;
        int maxValue = 0;
        int consumed = 0;
        EXPECT_EQ(std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &raster.width, &raster.height,
                              &maxValue, &consumed),
                  3);
        EXPECT_EQ(maxValue, 255);
        raster.rgb = bytes.substr(static_cast<std::size_t>(consumed) + 1);
        EXPECT_EQ(raster.rgb.size(), 3u * raster.width * raster.height);
        return raster;
    }

    // A design of 40 x 40 cells in four colours, one a quarter, and a settings file with a
    // 40 x 40 mm hoop: at 2 mm a cell, four pieces of 20 x 20 cells (40 x 40 mm).
    // With `halfEmpty` the right half of piece 1 is left empty.
    fs::path WriteFourPieceDesign(bool halfEmpty = false) {
        cscFile d = testsupport::MakeEmptyDesign(40, 40, 10);
        testsupport::AddColor(d, "310", "Black", 0x000000, 0);
        testsupport::AddColor(d, "321", "Red", 0xC72B3B, 1);
        testsupport::AddColor(d, "702", "Kelly Green", 0x47A74A, 2);
        testsupport::AddColor(d, "725", "Topaz", 0xFFC83C, 3);
        testsupport::FillCells(d, 0, 0, 20, 20, 0);
        testsupport::FillCells(d, 20, 0, 20, 20, 1);
        testsupport::FillCells(d, 0, 20, 20, 20, 2);
        testsupport::FillCells(d, 20, 20, 20, 20, 3);
        testsupport::FillCells(d, 5, 5, 10, 10, 1);  // piece 0 sews two threads
        if (halfEmpty) testsupport::FillCells(d, 30, 0, 10, 20, -1);
        const fs::path path = dir_ / "quad.csd";
        testsupport::WriteDesignFile(path, d);
        std::ofstream(dir_ / "hoop.cfg")
            << R"({"machineFrameSizeX":40.0,"machineFrameSizeY":40.0})";
        return path;
    }

    std::vector<std::string> FourPieceArgs(const fs::path& design) {
        return {"--config", (dir_ / "hoop.cfg").string(), "--cross-size", "2", design.string()};
    }

    // One piece of 150 x 220 mm (75 x 110 cells at 2 mm in a 230 x 230 mm hoop): its template
    // fits a page but leaves no room beside or below it for its details, so the worksheet has
    // a piece page and a template page.
    fs::path WriteBigPieceDesign() {
        cscFile d = testsupport::MakeEmptyDesign(75, 110, 10);
        testsupport::AddColor(d, "310", "Black", 0x000000, 0);
        testsupport::AddColor(d, "321", "Red", 0xC72B3B, 1);
        testsupport::FillCells(d, 0, 0, 75, 110, 0);
        testsupport::FillCells(d, 20, 30, 30, 40, 1);
        const fs::path path = dir_ / "big.csd";
        testsupport::WriteDesignFile(path, d);
        return path;
    }

    // A design of 300 x 210 mm in two pieces of 150 x 210 mm (at 3 mm a cell): too big to
    // share a page with the piece's details, their templates take two pages side by side.
    fs::path WriteWideDesign() {
        cscFile wide = testsupport::MakeEmptyDesign(100, 70, 10);
        testsupport::AddColor(wide, "310", "Black", 0x000000, 0);
        testsupport::FillCells(wide, 0, 0, 100, 70, 0);
        const fs::path path = dir_ / "wide.csd";
        testsupport::WriteDesignFile(path, wide);
        return path;
    }

    int Pages(const fs::path& pdf) {
        return std::stoi(std::regex_replace(Tool("pdfinfo " + Quote(pdf.string())),
                                            std::regex(R"([\s\S]*Pages: +(\d+)[\s\S]*)"), "$1"));
    }

    // The longest runs of the scale bars' red across and down the page, in millimetres.
    static std::pair<double, double> BarLengths(const Raster& page) {
        int across = 0, down = 0;
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0, run = 0; x < page.width; ++x) {
                run = Red(page.at(x, y, 0), page.at(x, y, 1), page.at(x, y, 2)) ? run + 1 : 0;
                across = std::max(across, run);
            }
        }
        for (int x = 0; x < page.width; ++x) {
            for (int y = 0, run = 0; y < page.height; ++y) {
                run = Red(page.at(x, y, 0), page.at(x, y, 1), page.at(x, y, 2)) ? run + 1 : 0;
                down = std::max(down, run);
            }
        }
        return {across * kMmPerPixel, down * kMmPerPixel};
    }

    // The width and height of what a piece's stitch file sews, decoded, in millimetres.
    static std::pair<double, double> FileExtent(const QJsonObject& piece) {
        const auto file = testsupport::DecodePes(testsupport::ReadFileBytes(
            piece["files"].toObject()["stitchFile"].toString().toStdString()));
        std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool first = true;
        for (const testsupport::DecodedCommand& c : file.commands) {
            if (c.op != testsupport::DecodedOp::Stitch && c.op != testsupport::DecodedOp::Jump)
                continue;
            minX = first ? c.x : std::min(minX, c.x);
            maxX = first ? c.x : std::max(maxX, c.x);
            minY = first ? c.y : std::min(minY, c.y);
            maxY = first ? c.y : std::max(maxY, c.y);
            first = false;
        }
        return {(maxX - minX) / 10.0, (maxY - minY) / 10.0};
    }

    // The stitched area's outline around a crosshair, read from the page: from 3 mm beside the
    // crosshair (clear of the lines through it) along a row and a column to the middle of the
    // outline's line on each side. Left, right, top, bottom in millimetres.
    static std::array<double, 4> Outline(const Raster& page, Point ring) {
        const int cx = static_cast<int>((ring.x + 3) / kMmPerPixel);
        const int cy = static_cast<int>((ring.y + 3) / kMmPerPixel);
        const auto edge = [&](int dx, int dy) {
            int x = cx, y = cy;
            while (x >= 0 && y >= 0 && x < page.width && y < page.height &&
                   !Purple(page.at(x, y, 0), page.at(x, y, 1), page.at(x, y, 2))) {
                x += dx;
                y += dy;
            }
            int run = 0;
            while (x >= 0 && y >= 0 && x < page.width && y < page.height &&
                   Purple(page.at(x, y, 0), page.at(x, y, 1), page.at(x, y, 2))) {
                x += dx;
                y += dy;
                ++run;
            }
            EXPECT_GT(run, 0);
            return ((dx ? x : y) - (dx + dy) * (run + 1) / 2.0 + 0.5) * kMmPerPixel;
        };
        return {edge(-1, 0), edge(1, 0), edge(0, -1), edge(0, 1)};
    }

    // The runs the template tests measure: a piece's template on its own sheet (the four
    // pieces, pages 2 to 5), and on a template page of its own (the big piece, page 3).
    struct TemplateRun {
        const char* name;
        bool sheets;
        std::vector<int> pages;  // page k shows piece k's template
    };
    static std::vector<TemplateRun> TemplateRuns() {
        return {{"piece sheets", true, {2, 3, 4, 5}}, {"template page", false, {3}}};
    }
    // Writes the run's design and returns the arguments of loomgate-cli for it.
    std::vector<std::string> TemplateRunArgs(const TemplateRun& run, bool halfEmpty = false) {
        if (run.sheets) return FourPieceArgs(WriteFourPieceDesign(halfEmpty));
        return {"--hoop", "230x230", "--cross-size", "2", WriteBigPieceDesign().string()};
    }

    // The centres of the clusters of pixels that `match`, in millimetres from the page's
    // top-left corner (pixels within 15 mm of a cluster's first pixel belong to it).
    template <typename Match>
    std::vector<Point> Clusters(const Raster& r, Match match) {
        struct Sum {
            Point first;
            double x = 0, y = 0;
            int n = 0;
        };
        std::vector<Sum> sums;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                if (!match(r.at(x, y, 0), r.at(x, y, 1), r.at(x, y, 2))) continue;
                const Point p{x * kMmPerPixel, y * kMmPerPixel};
                auto it = std::find_if(sums.begin(), sums.end(),
                                       [&](const Sum& s) { return Distance(s.first, p) < 15; });
                if (it == sums.end()) it = sums.insert(sums.end(), Sum{p});
                it->x += x + 0.5;
                it->y += y + 0.5;
                ++it->n;
            }
        }
        std::vector<Point> centres;
        for (const Sum& s : sums)
            centres.push_back({s.x / s.n * kMmPerPixel, s.y / s.n * kMmPerPixel});
        return centres;
    }

    // The outline of a piece's stitched area (kStitchedAreaRgb, 0x7000A0, and its smoothed
    // edge); the faint design picture under the templates is far lighter.
    static bool Purple(int r, int g, int b) { return g < 60 && b > 110 && r > 50 && r < b; }
    static bool Orange(int r, int g, int b) { return r > 180 && g > 80 && g < 150 && b < 60; }
    static bool Blue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
    static bool Green(int r, int g, int b) { return g > 120 && r < 60 && b < 60; }
    static bool Red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
};

// Every file name, stitch count, colour change and thread of the summary is on the worksheet;
// the stitch files are the same bytes as without it.
TEST_F(WorksheetTest, TextHoldsTheSummarysFilesNumbersAndThreads) {
    const fs::path design = WriteFourPieceDesign();
    std::vector<std::string> args = {"--json", "--worksheet", "-o", (dir_ / "with").string()};
    for (const std::string& a : FourPieceArgs(design)) args.push_back(a);
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject run = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    const fs::path pdf = dir_ / "with" / "quad_Worksheet.pdf";
    EXPECT_EQ(run["worksheet"].toString().toStdString(), pdf.string());
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_EQ(run["piecesWritten"].toInt(), 4);

    const std::string all = Text(pdf);
    const QJsonObject total = run["total"].toObject();
    EXPECT_NE(all.find("Stitches " + std::to_string(total["stitches"].toInt())), std::string::npos)
        << all;
    EXPECT_NE(all.find("Color changes " + std::to_string(total["colorChanges"].toInt())),
              std::string::npos);
    EXPECT_NE(all.find("Pieces 4\n"), std::string::npos);
    EXPECT_EQ(all.find("Overlaps page"), std::string::npos);  // the templates fit one page
    for (const QJsonValue& t : run["threads"].toArray()) {
        const QJsonObject design = t.toObject()["designThread"].toObject();
        const QJsonObject machine = t.toObject()["machineThread"].toObject();
        EXPECT_NE(all.find((design["palette"].toString() + " " + design["number"].toString() + " " +
                            design["name"].toString())
                               .toStdString()),
                  std::string::npos);
        EXPECT_NE(
            all.find(
                (machine["number"].toString() + " " + machine["name"].toString()).toStdString()),
            std::string::npos);
    }
    // Page 2 + k is piece k's: its file, its numbers, its threads in sewing order (right of its
    // template, whose labels would mix into the lines).
    const QJsonArray pieces = run["pieces"].toArray();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const QJsonObject piece = pieces[k].toObject();
        const std::string page = Text(pdf, 2 + k, 2 + k, 60);
        const std::string file =
            fs::path(piece["files"].toObject()["stitchFile"].toString().toStdString())
                .filename()
                .string();
        EXPECT_NE(page.find("File " + file), std::string::npos) << page;
        EXPECT_NE(page.find("Stitches " + std::to_string(piece["stitches"].toInt())),
                  std::string::npos);
        EXPECT_NE(page.find("Color changes " + std::to_string(piece["colorChanges"].toInt())),
                  std::string::npos)
            << page;
        std::size_t at = page.find("Thread sequence");
        ASSERT_NE(at, std::string::npos);
        for (const QJsonValue& b : piece["blocks"].toArray()) {
            const QJsonObject block = b.toObject();
            const QJsonObject design = block["designThread"].toObject();
            // The machine's thread, its difference from the design colour ("4.7", or "12.3 *"
            // for a poor match), then the design's thread.
            const std::string machine = std::to_string(block["block"].toInt() + 1) + " " +
                                        (block["machineThread"].toObject()["number"].toString() +
                                         " " + block["machineThread"].toObject()["name"].toString())
                                            .toStdString() +
                                        " ";
            const std::string load = ("\u2192 " + design["palette"].toString() + " " +
                                      design["number"].toString() + " " + design["name"].toString())
                                         .toStdString() +
                                     " " + std::to_string(block["stitches"].toInt());
            const std::size_t found = page.find(machine, at);
            EXPECT_NE(found, std::string::npos) << machine << "\n" << page;
            const std::size_t then = page.find(load, found);
            EXPECT_NE(then, std::string::npos) << load << "\n" << page;
            EXPECT_LT(then - found, machine.size() + 8);
            at = found;
        }
    }

    // Without the worksheet: the same stitch files, documents and previews, and no worksheet.
    const Result plain = Run({"--json", "-o", (dir_ / "without").string(), "--config",
                              (dir_ / "hoop.cfg").string(), "--cross-size", "2", design.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(plain.out))
                    .object()["worksheet"]
                    .isNull());
    EXPECT_FALSE(fs::exists(dir_ / "without" / "quad_Worksheet.pdf"));
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "without")) {
        EXPECT_EQ(Slurp(entry.path()), Slurp(dir_ / "with" / entry.path().filename()))
            << entry.path();
        ++compared;
    }
    EXPECT_EQ(compared, 12);  // four pieces: stitch file, colour document, preview
}

TEST_F(WorksheetTest, PagesAndPaper) {
    const fs::path design = WriteFourPieceDesign();
    const struct {
        const char* paper;
        const char* size;
    } cases[] = {{"a4", "595 x 842 pts (A4)"}, {"letter", "612 x 792 pts (letter)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        std::vector<std::string> args = {"-q", "--worksheet", "--paper", c.paper};
        for (const std::string& a : FourPieceArgs(design)) args.push_back(a);
        ASSERT_EQ(Run(args).status, 0);
        const std::string info = Tool("pdfinfo quad_Worksheet.pdf");
        // The overview and four piece sheets, each with its template.
        EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Page size:       ") + c.size), std::string::npos) << info;
    }
}

// At 300 dpi both scale bars are 100 mm long on every page with a template, whether the
// piece's sheet or a template page, the words ask to print at actual size and the document asks
// viewers not to scale it. The crosshair sits where the piece's centre is: 20 mm into its cell
// (10 mm for piece 1 sewing only its left half), which begins 2 mm into a sheet's template
// below its band, or at the template page's area.
TEST_F(WorksheetTest, TemplatesAreAtFullSize) {
    for (const TemplateRun& run : TemplateRuns()) {
        for (const bool halfEmpty : {false, true}) {
            if (halfEmpty && !run.sheets) continue;  // one piece, all of it sewn
            SCOPED_TRACE(std::string(run.name) + (halfEmpty ? ", half empty" : ""));
            std::vector<std::string> args = {"-q", "--worksheet"};
            for (const std::string& a : TemplateRunArgs(run, halfEmpty)) args.push_back(a);
            ASSERT_EQ(Run(args).status, 0);
            const fs::path pdf = dir_ / (run.sheets ? "quad_Worksheet.pdf" : "big_Worksheet.pdf");
            EXPECT_EQ(Pages(pdf), run.sheets ? 5 : 3);
            EXPECT_NE(Slurp(pdf).find("/ViewerPreferences << /PrintScaling /None >>"),
                      std::string::npos);
            for (std::size_t k = 0; k < run.pages.size(); ++k) {
                const int n = run.pages[k];
                SCOPED_TRACE(n);
                const Raster page = Render(pdf, n);
                const auto [across, down] = BarLengths(page);
                EXPECT_NEAR(across, 100.0, 0.3);
                EXPECT_NEAR(down, 100.0, 0.3);
                EXPECT_NE(Text(pdf, n, n).find("both red bars must measure 100 mm"),
                          std::string::npos);
                const std::vector<Point> rings = Clusters(page, Blue);
                ASSERT_EQ(rings.size(), 1u);
                if (run.sheets) {
                    const double intoCell = halfEmpty && k == 1 ? 10.0 : 20.0;
                    EXPECT_NEAR(rings[0].x, 12.0 + 2.0 + intoCell, 0.3);
                    EXPECT_NEAR(rings[0].y, 12.0 + 18.0 + 2.0 + 20.0, 0.3);
                } else {
                    EXPECT_NEAR(rings[0].x, 12.0 + 75.0, 0.3);
                    EXPECT_NEAR(rings[0].y, 12.0 + 33.0 + 110.0, 0.3);
                }
            }
        }
    }
}

// The solid outline of each piece's stitched area is where its stitch file sews: read back from
// the rendered template, on the piece's sheet and on a template page, it equals the decoded
// file's extent (turned back for "Rotate Left") within 0.3 mm, the crosshair at its middle.
// Piece 1 sewing only its left half has a half-wide outline.
TEST_F(WorksheetTest, StitchedAreaOutlineIsTheStitchFilesExtent) {
    for (const TemplateRun& run : TemplateRuns()) {
        for (const bool rotateLeft : {false, true}) {
            SCOPED_TRACE(std::string(run.name) + (rotateLeft ? ", turned left" : ""));
            std::vector<std::string> args = {"--json", "--worksheet"};
            if (rotateLeft) args.push_back("--rotate-left");
            for (const std::string& a : TemplateRunArgs(run, true)) args.push_back(a);
            const Result r = Run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const QJsonArray pieces = QJsonDocument::fromJson(QByteArray::fromStdString(r.out))
                                          .object()["pieces"]
                                          .toArray();
            ASSERT_EQ(pieces.size(), static_cast<int>(run.pages.size()));
            const fs::path pdf = dir_ / (run.sheets ? "quad_Worksheet.pdf" : "big_Worksheet.pdf");
            for (std::size_t k = 0; k < run.pages.size(); ++k) {
                SCOPED_TRACE(k);
                const Raster page = Render(pdf, run.pages[k]);
                const std::vector<Point> rings = Clusters(page, Blue);
                ASSERT_EQ(rings.size(), 1u);
                const auto [fileW, fileH] = FileExtent(pieces[static_cast<int>(k)].toObject());
                const auto [left, right, top, bottom] = Outline(page, rings[0]);
                EXPECT_NEAR(right - left, rotateLeft ? fileH : fileW, 0.3);
                EXPECT_NEAR(bottom - top, rotateLeft ? fileW : fileH, 0.3);
                EXPECT_NEAR((left + right) / 2, rings[0].x, 0.3);
                EXPECT_NEAR((top + bottom) / 2, rings[0].y, 0.3);
                if (run.sheets && k == 1) {
                    EXPECT_LT(right - left, 25.0);
                }
            }
        }
    }
}

// The template's labels lie inside the page and clear of every piece's marks: no pixel of a
// crosshair's ring, an arrow or a stitched area's outline inside any word's box; on the pieces'
// sheets turned left, framed, with a hoop that puts each crosshair near its cell's edge, and on
// a template page of its own.
TEST_F(WorksheetTest, TemplateLabelsStayInsideThePageAndOffTheMarks) {
    const fs::path quad = WriteFourPieceDesign(true);
    const fs::path big = WriteBigPieceDesign();
    const struct {
        std::vector<std::string> options;
        const char* pdf;
        bool sheets;  // every page but the overview is a piece's sheet with its template
    } runs[] = {{{"--config", "hoop.cfg", quad.string()}, "quad_Worksheet.pdf", true},
                {{"--config", "hoop.cfg", "--rotate-left", "--frame", quad.string()},
                 "quad_Worksheet.pdf",
                 true},
                {{"--hoop", "30x30", quad.string()}, "quad_Worksheet.pdf", true},
                {{"--hoop", "230x230", big.string()}, "big_Worksheet.pdf", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.options[run.options.size() - 2]);
        std::vector<std::string> args = {"-q", "--worksheet", "--cross-size", "2"};
        args.insert(args.end(), run.options.begin(), run.options.end());
        ASSERT_EQ(Run(args).status, 0);
        const fs::path pdf = dir_ / run.pdf;
        const int pages = Pages(pdf);
        const std::vector<Word> words = Words(pdf);
        int templatePages = 0;
        for (int n = 1; n <= pages; ++n) {
            const Raster page = Render(pdf, n);
            const double pageW = page.width * kMmPerPixel, pageH = page.height * kMmPerPixel;
            for (const Word& w : words) {
                if (w.page != n) continue;
                EXPECT_GE(w.xMin, 0.0) << w.text;
                EXPECT_GE(w.yMin, 0.0) << w.text;
                EXPECT_LE(w.xMax, pageW) << w.text;
                EXPECT_LE(w.yMax, pageH) << w.text;
                int marked = 0;
                for (int y = static_cast<int>(w.yMin / kMmPerPixel);
                     y < static_cast<int>(w.yMax / kMmPerPixel) && y < page.height; ++y) {
                    for (int x = static_cast<int>(w.xMin / kMmPerPixel);
                         x < static_cast<int>(w.xMax / kMmPerPixel) && x < page.width; ++x) {
                        const int r = page.at(x, y, 0), g = page.at(x, y, 1), b = page.at(x, y, 2);
                        marked += Blue(r, g, b) || Green(r, g, b) || Purple(r, g, b);
                    }
                }
                EXPECT_EQ(marked, 0) << "page " << n << ": \"" << w.text << "\"";
            }
            templatePages += !Clusters(page, Blue).empty();
        }
        EXPECT_EQ(templatePages, run.sheets ? pages - 1 : 1);
    }
}

// The arrow points to the top of the hoop: up, and with "Rotate Left" to the design's right.
TEST_F(WorksheetTest, RotateLeftTurnsTheArrow) {
    const fs::path design = WriteFourPieceDesign();
    for (const bool rotateLeft : {false, true}) {
        SCOPED_TRACE(rotateLeft);
        std::vector<std::string> args = {"-q", "--worksheet"};
        if (rotateLeft) args.push_back("--rotate-left");
        for (const std::string& a : FourPieceArgs(design)) args.push_back(a);
        ASSERT_EQ(Run(args).status, 0);
        for (int n = 2; n <= 5; ++n) {  // each piece's sheet
            SCOPED_TRACE(n);
            const Raster page = Render(dir_ / "quad_Worksheet.pdf", n);
            const std::vector<Point> rings = Clusters(page, Blue);
            const std::vector<Point> arrows = Clusters(page, Green);
            ASSERT_EQ(rings.size(), 1u);
            ASSERT_EQ(arrows.size(), 1u);
            const Point ring = rings[0], arrow = arrows[0];
            const double dx = arrow.x - ring.x;
            const double dy = arrow.y - ring.y;
            if (rotateLeft) {
                EXPECT_GT(dx, 3.0);
                EXPECT_NEAR(dy, 0.0, 0.3);
            } else {
                EXPECT_LT(dy, -3.0);
                EXPECT_NEAR(dx, 0.0, 0.3);
            }
        }
    }
}

// One small piece: the overview and the piece's sheet with its template, no template pages; a
// design of pieces too big to share a page with their details: their pages, then the templates
// over two pages, each naming the other. In the settings' language.
TEST_F(WorksheetTest, TemplatePagesAndJoinMarks) {
    const fs::path tiny = WriteTinyDesign("tiny.csd");
    ASSERT_EQ(Run({"-q", "--worksheet", tiny.string()}).status, 0);
    EXPECT_EQ(Pages(dir_ / "tiny_Worksheet.pdf"), 2);
    const std::string one = Text(dir_ / "tiny_Worksheet.pdf", 2, 2);
    EXPECT_NE(one.find("both red bars must measure 100 mm"), std::string::npos) << one;
    EXPECT_NE(one.find("Thread sequence"), std::string::npos) << one;
    EXPECT_EQ(Text(dir_ / "tiny_Worksheet.pdf").find("Placement template"), std::string::npos);

    WriteWideDesign();
    std::ofstream(dir_ / "de.cfg") << R"({"languageCode":"de"})";
    ASSERT_EQ(Run({"-q", "--worksheet", "--config", (dir_ / "de.cfg").string(), "--cross-size", "3",
                   "--hoop", "150x210", "wide.csd"})
                  .status,
              0);
    // 300 mm wide: the overview, two piece pages, two template pages.
    EXPECT_EQ(Pages(dir_ / "wide_Worksheet.pdf"), 5);
    EXPECT_EQ(Text(dir_ / "wide_Worksheet.pdf", 2, 3).find("Top of the hoop"), std::string::npos);
    const std::string first = Text(dir_ / "wide_Worksheet.pdf", 4, 4);
    const std::string second = Text(dir_ / "wide_Worksheet.pdf", 5, 5);
    EXPECT_NE(first.find("Platzierungsvorlage: Seite A1 (Zeile A, Spalte 1), 1 von 2"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("Überlappt Seite A2 (rechts)"), std::string::npos) << first;
    EXPECT_NE(second.find("Überlappt Seite A1 (links)"), std::string::npos) << second;
    EXPECT_NE(Text(dir_ / "wide_Worksheet.pdf", 1, 1).find("Arbeitsblatt"), std::string::npos);
    // German numbers have a decimal comma: the cross size, sizes, lengths, differences and the
    // templates' coordinates; English ones a point.
    const std::string german = Text(dir_ / "wide_Worksheet.pdf");
    EXPECT_NE(german.find("3,00 mm"), std::string::npos) << german;
    EXPECT_NE(first.find("x 0,0 "), std::string::npos) << first;
    EXPECT_FALSE(std::regex_search(german, std::regex(R"(\d\.\d)"))) << german;
    EXPECT_TRUE(
        std::regex_search(Text(dir_ / "tiny_Worksheet.pdf"), std::regex(R"(\d\.\d\d m\b)")));
}

// Neighbouring template pages overlap by a 10 mm strip whose alignment marks lie at the same
// design coordinates on both pages (each page's header says which part of the design it shows).
TEST_F(WorksheetTest, OverlapStripsLineUp) {
    WriteWideDesign();
    ASSERT_EQ(
        Run({"-q", "--worksheet", "--cross-size", "3", "--hoop", "150x210", "wide.csd"}).status, 0);
    const fs::path pdf = dir_ / "wide_Worksheet.pdf";
    std::vector<std::vector<Point>> marks;
    std::vector<double> lefts;
    for (const int page : {4, 5}) {
        SCOPED_TRACE(page);
        std::smatch m;
        const std::string text = Text(pdf, page, page);
        ASSERT_TRUE(std::regex_search(
            text, m, std::regex(R"(x (-?[\d.]+) to ([\d.]+) mm, y (-?[\d.]+) to)")))
            << text;
        lefts.push_back(std::stod(m[1]));
        const double x0 = std::stod(m[1]), y0 = std::stod(m[3]);
        std::vector<Point> found;
        for (const Point& c : Clusters(Render(pdf, page), Orange))
            found.push_back({c.x - 12.0 + x0, c.y - 12.0 - 33.0 + y0});  // design millimetres
        std::sort(found.begin(), found.end(), [](Point a, Point b) { return a.y < b.y; });
        marks.push_back(found);
    }
    EXPECT_NEAR(lefts[1], 186.0 - 10.0,
                0.05);  // the second page begins 10 mm before the first ends
    ASSERT_GE(marks[0].size(), 1u);
    ASSERT_EQ(marks[0].size(), marks[1].size());
    for (std::size_t k = 0; k < marks[0].size(); ++k) {
        EXPECT_NEAR(marks[0][k].x, marks[1][k].x, 0.3);
        EXPECT_NEAR(marks[0][k].y, marks[1][k].y, 0.3);
        EXPECT_NEAR(marks[0][k].x, 181.0, 0.3);  // the middle of the strip
    }
}

// The benchmarks' 500 x 500 design in 108 pieces of 129 x 180 mm: one sheet a hooping, each
// with its template, in at most 140 pages; a piece of up to 64 thread blocks fills one sheet.
TEST_F(WorksheetTest, LargeDesignTakesOneSheetAHooping) {
    testsupport::WriteDesignFile(dir_ / "large.csd",
                                 testsupport::MakeRandomDesign(20261211u, 500, 500, 64));
    const Result r = Run({"--json", "--worksheet", "--hoop", "130x180", "large.csd"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonArray pieces =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 108);
    const fs::path pdf = dir_ / "large_Worksheet.pdf";
    const int pages = Pages(pdf);
    EXPECT_LE(pages, 140);
    // The page each piece's sheet begins on, from its title.
    std::vector<int> first(108, 0);
    std::vector<std::string> texts(static_cast<std::size_t>(pages) + 1);
    std::istringstream all(Tool("pdftotext -layout " + Quote(pdf.string()) + " -"));
    int page = 1;
    for (std::string line; std::getline(all, line);) {
        for (std::size_t cut; (cut = line.find('\f')) != std::string::npos; ++page) {
            texts[static_cast<std::size_t>(page)] += line.substr(0, cut) + "\n";
            line = line.substr(cut + 1);
        }
        if (page <= pages) texts[static_cast<std::size_t>(page)] += line + "\n";
    }
    static const std::regex title(R"(Piece (\d+) \(\d+ of 108\))");
    for (int n = 1; n <= pages; ++n) {
        std::smatch m;
        if (std::regex_search(texts[static_cast<std::size_t>(n)], m, title))
            first[static_cast<std::size_t>(std::stoi(m[1]))] = n;
    }
    int checked = 0;
    for (int k = 0; k < 108; ++k) {
        SCOPED_TRACE(k);
        const int n = first[static_cast<std::size_t>(k)];
        ASSERT_GT(n, 0);
        const std::string& sheet = texts[static_cast<std::size_t>(n)];
        EXPECT_NE(sheet.find("both red bars must measure 100 mm"), std::string::npos);
        EXPECT_NE(sheet.find("Top of the hoop"), std::string::npos);
        if (pieces[k].toObject()["blocks"].toArray().size() > 64) continue;
        // The next page is the next piece's sheet (or there is none).
        const int next = k + 1 < 108 ? first[static_cast<std::size_t>(k + 1)] : pages + 1;
        EXPECT_EQ(next, n + 1);
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(Text(pdf).find("Placement template"), std::string::npos);
}

// The same design and settings give the same bytes (the date is SOURCE_DATE_EPOCH's, which the
// fixture sets), whatever the machine's time zone.
TEST_F(WorksheetTest, SameRunGivesTheSameBytes) {
    const fs::path tiny = WriteTinyDesign("tiny.csd");
    ASSERT_EQ(Run({"-q", "--worksheet", tiny.string()}).status, 0);
    const std::string first = Slurp(dir_ / "tiny_Worksheet.pdf");
    ASSERT_EQ(first.rfind("%PDF-", 0), 0u);
    EXPECT_NE(first.find("/CreationDate (D:20251211000000)"), std::string::npos);
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        ASSERT_EQ(setenv("TZ", zone, 1), 0);
        ASSERT_EQ(Run({"-q", "--worksheet", tiny.string()}).status, 0);
        EXPECT_TRUE(Slurp(dir_ / "tiny_Worksheet.pdf") == first);
    }
    unsetenv("TZ");
}

// The date written into the document's information moves the cross-reference table's offsets:
// qpdf (which, unlike poppler, does not rebuild a broken table) finds the written worksheets
// sound, on either paper and in another language.
TEST_F(WorksheetTest, WrittenWorksheetPassesQpdfCheck) {
    if (std::system("command -v qpdf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "qpdf is not installed (Debian package qpdf)";
    const fs::path design = WriteFourPieceDesign();
    std::ofstream(dir_ / "de.cfg") << R"({"languageCode":"de","machineFrameSizeX":40.0,)"
                                   << R"("machineFrameSizeY":40.0})";
    const std::vector<std::vector<std::string>> runs = {
        {"--config", "hoop.cfg"},
        {"--config", "de.cfg", "--paper", "letter", "--rotate-left", "--frame"}};
    for (const std::vector<std::string>& options : runs) {
        SCOPED_TRACE(options[1]);
        std::vector<std::string> args = {"-q", "--worksheet", "--cross-size", "2"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(design.string());
        ASSERT_EQ(Run(args).status, 0);
        const std::string check = Tool("qpdf --check quad_Worksheet.pdf");
        EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos)
            << check;
    }
}

// No text is smaller than 8 pt: pdftotext's box of a DejaVu Sans word is 1.17 times its size
// tall. Where the overview's map is too small to number 100 pieces of 18 mm at 8 pt, a key of
// the pieces' grid beside it numbers them all.
TEST_F(WorksheetTest, EveryTextIsAtLeastEightPoints) {
    cscFile d = testsupport::MakeEmptyDesign(120, 120, 10);
    testsupport::AddColor(d, "310", "Black", 0x000000, 0);
    testsupport::AddColor(d, "321", "Red", 0xC72B3B, 1);
    testsupport::FillCells(d, 0, 0, 120, 120, 0);
    testsupport::FillCells(d, 10, 10, 100, 50, 1);
    testsupport::WriteDesignFile(dir_ / "many.csd", d);
    const fs::path quad = WriteFourPieceDesign();
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"--hoop", "20x20", "--cross-size", "1.5", "many.csd"}, "many_Worksheet.pdf"},
        {{"--rotate-left", "--frame", "--frame-distance", "--config", "hoop.cfg", "--cross-size",
          "2", quad.string()},
         "quad_Worksheet.pdf"}};
    for (const auto& [options, file] : runs) {
        SCOPED_TRACE(file);
        std::vector<std::string> args = {"-q", "--worksheet"};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(Run(args).status, 0);
        const std::vector<Word> words = Words(dir_ / file);
        ASSERT_GT(words.size(), 100u);
        for (const Word& w : words) {
            EXPECT_GE((w.yMax - w.yMin) / 1.17 * 72 / 25.4, 7.95)
                << "page " << w.page << ": \"" << w.text << "\"";
        }
    }
    const std::string overview = Text(dir_ / "many_Worksheet.pdf", 1, 1);
    EXPECT_NE(overview.find("Pieces 100\n"), std::string::npos) << overview;
    std::set<std::string> numbers;
    for (const Word& w : Words(dir_ / "many_Worksheet.pdf"))
        if (w.page == 1 && w.yMax < 12 + 70 + 106) numbers.insert(w.text);
    for (int k = 0; k < 100; ++k) EXPECT_TRUE(numbers.count(std::to_string(k))) << k;
}

// A worksheet that cannot be written is reported and fails the call; the pieces stay.
TEST_F(WorksheetTest, FailureToWriteLeavesThePieces) {
    const fs::path tiny = WriteTinyDesign("tiny.csd");
    fs::create_directory(dir_ / "tiny_Worksheet.pdf");
    const Result r = Run({"--worksheet", "--json", tiny.string()});
    EXPECT_EQ(r.status, 1);
    const fs::path worksheet = dir_ / "tiny_Worksheet.pdf";
    EXPECT_EQ(r.err, "loomgate-cli: Cannot write the worksheet: Cannot save \"" +
                         worksheet.string() + "\": Is a directory\n");
    EXPECT_TRUE(fs::is_directory(worksheet));
    EXPECT_TRUE(fs::exists(dir_ / "tiny.pes"));
    EXPECT_TRUE(
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["worksheet"].isNull());
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".lg", 0), 0u) << entry.path();
}

// With several designs, the one whose worksheet cannot be written is a failed design; the
// others are converted with theirs.
TEST_F(WorksheetTest, BatchCountsAWorksheetThatCannotBeWrittenAsFailed) {
    WriteTinyDesign("a.csd");
    WriteTinyDesign("b.csd");
    fs::create_directory(dir_ / "a_Worksheet.pdf");
    const Result r = Run({"--worksheet", "--jobs", "1", "a.csd", "b.csd"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("loomgate-cli: a.csd: Cannot write the worksheet: Cannot save \""),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "a.pes"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "b_Worksheet.pdf"));
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\na\.csd +1 .* failed\n)"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nb\.csd +1 .* converted\n)"))) << r.out;
}

// The overview states the fabric to cut as --json gives it and how to sew the pieces, in
// numbered steps of at least 8 pt, in the settings' language with its own numbers.
TEST_F(WorksheetTest, OverviewStatesTheFabricAndHowToSew) {
    const fs::path design = WriteFourPieceDesign();
    std::ofstream(dir_ / "de.cfg") << R"({"languageCode":"de","machineFrameSizeX":40.0,)"
                                   << R"("machineFrameSizeY":40.0})";
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* fabric;  // the label and the value's text, %1 to %3 as the JSON says
        std::vector<std::string> steps;
    } cases[] = {
        {"English",
         {"--config", "hoop.cfg"},
         "Fabric to cut %1 x %2 mm (the design and %3 mm on each side for hooping)",
         {"1. Cut the fabric to %1 x %2 mm.", "2. Sew the pieces in the order of their numbers",
          "3. For each piece: lay its template on the fabric", "4. Hoop the fabric",
          "5. Load the piece's file on the machine", "6. Sew it, take the fabric out"}},
        {"German, turned left, with the cutting frame",
         {"--config", "de.cfg", "--rotate-left", "--frame", "--frame-distance"},
         "Zuzuschneidender Stoff %1 x %2 mm (das Design und an jeder Seite %3 mm zum Einspannen)",
         {"1. Den Stoff auf %1 x %2 mm zuschneiden.", "2. Die Teile in der Reihenfolge",
          "3. Für jedes Teil:", "4. Den Stoff so einspannen", "5. Die Datei des Teils",
          "6. Sticken, den Stoff aus dem Rahmen nehmen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--json", "--worksheet", "--cross-size", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(design.string());
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject run = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        const QJsonObject fabric = run["fabricMm"].toObject();
        const QJsonObject size = run["designSizeMm"].toObject();
        const int width = fabric["width"].toInt(), height = fabric["height"].toInt();
        const int margin = fabric["marginEachSide"].toInt();
        // The design (80 x 80 mm) and the same margin on every side, at least the hoop's grip.
        EXPECT_EQ(size["width"].toDouble(), 80.0);
        EXPECT_EQ(width, 80 + 2 * margin);
        EXPECT_EQ(height, 80 + 2 * margin);
        EXPECT_GE(margin, 25);
        const auto filled = [&](std::string text) {
            for (const auto& [mark, value] :
                 {std::pair{"%1", width}, {"%2", height}, {"%3", margin}})
                if (const auto at = text.find(mark); at != std::string::npos)
                    text.replace(at, 2, std::to_string(value));
            return text;
        };
        const std::string overview = Text(dir_ / "quad_Worksheet.pdf", 1, 1);
        EXPECT_NE(overview.find(filled(c.fabric)), std::string::npos) << overview;
        std::size_t at = 0;
        for (const std::string& step : c.steps) {
            const std::size_t found = overview.find(filled(step), at);
            EXPECT_NE(found, std::string::npos) << step << "\n" << overview;
            at = found == std::string::npos ? at : found;
        }
        // The steps' words: none below 8 pt (pdftotext's box is 1.17 times the size tall).
        double stepsTop = 0;
        for (const Word& w : Words(dir_ / "quad_Worksheet.pdf")) {
            if (w.page != 1) continue;
            if (w.text == "1." && stepsTop == 0) stepsTop = w.yMin;
            if (stepsTop > 0 && w.yMin >= stepsTop) {
                EXPECT_GE((w.yMax - w.yMin) / 1.17 * 72 / 25.4, 7.95) << w.text;
            }
        }
        EXPECT_GT(stepsTop, 0);
    }
}

}  // namespace
}  // namespace loomgate::clitest
