// Writes the generated seed corpora of the fuzz targets, all made by our own writers:
//   make_seeds <folder>  ->  <folder>/design/*.csd  (design files of every format version)
//                            <folder>/xml/*.xml     (small designs wrapped in XML documents)
//                            <folder>/settings/*.cfg (settings files as the program saves them)
//                            <folder>/oxs/*.oxs     (small designs as OXS documents)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/oxs_writer.h"

namespace fs = std::filesystem;
using namespace loomgate;
using namespace loomgate::testsupport;

namespace {

// Writes in binary mode so the bytes land unchanged; the single stream check after the write
// catches a failed open as well as a failed write, and the exception ends main with status 1.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("can not write " + path.string());
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Encodes three bytes at a time into a 24-bit group, padding missing bytes with zeros; n real
// bytes yield n + 1 alphabet characters and '=' for the rest, so a final group of one byte ends in
// two letters and "==".
std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
        // After every 19th group, that is every 76 output characters, a CRLF is inserted, so the
        // seeds also carry line breaks inside BinaryData.
        if ((i / 3) % 19 == 18) out += "\r\n";
    }
    return out;
}

// The file name and the encoded design go into the document as they are, with a fixed DateTime, so
// the same design always gives the same seed bytes.
std::string XmlDocument(const std::string& fileName, const std::string& design) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DesignExport>\n  <Info>\n    <FileName>" +
           fileName +
           "</FileName>\n    <DateTime>2025-01-31 14:05:09</DateTime>\n  </Info>\n  <BinaryData>" +
           Base64(design) + "</BinaryData>\n</DesignExport>\n";
}

// Small designs of every version: the fuzz targets cap the design size, so seeds stay small.
std::vector<std::pair<std::string, std::string>> DesignSeeds() {
    // Collects 24 seeds: the flower sample, two random designs for each version 0..10, and the
    // empty design last, which main relies on.
    std::vector<std::pair<std::string, std::string>> seeds;
    seeds.emplace_back("flower_v10.csd", AsString(MakeFlowerSampleBytes()));
    for (int version = 0; version <= 10; ++version) {
        // Sides grow with the version, and the random seed 100 * version + colors keeps each
        // design fixed and distinct; version 3 with 4 colours uses seed 304 and a 12 x 10 design.
        const std::int32_t side = 6 + 2 * version;
        for (std::int32_t colors : {1, 4}) {
            const cscFile design =
                MakeRandomDesign(static_cast<std::uint32_t>(100 * version + colors), side, side - 2,
                                 colors, RandomDesignOptions{.version = version});
            seeds.emplace_back(
                "random_v" + std::to_string(version) + "_c" + std::to_string(colors) + ".csd",
                AsString(WriteDesignBytes(design)));
        }
    }
    cscFile empty = MakeEmptyDesign(3, 2, 10);
    seeds.emplace_back("empty_v10.csd", AsString(WriteDesignBytes(empty)));
    return seeds;
}

// Documents nested deeper than the import accepts (and just within it), in FileName, in
// BinaryData and around Info, so the fuzzer starts from the depth check's both sides.
std::vector<std::pair<std::string, std::string>> DeepXmlSeeds(const std::string& design) {
    // Builds `depth` opening tags and closes them in reverse, so depth 2 around "a" gives
    // "<b><b>a</b></b>".
    auto nested = [](int depth, const std::string& inner) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<b>";
            close = "</b>" + close;
        }
        return open + inner + close;
    };
    const std::string base64 = Base64(design);
    std::vector<std::pair<std::string, std::string>> seeds;
    // Each depth gives three documents that differ only in where the nesting sits, twelve in all,
    // named by place and depth.
    for (int depth : {253, 254, 300, 2000}) {
        const std::string d = std::to_string(depth);
        seeds.emplace_back("deep_filename_" + d + ".xml",
                           "<r><Info><FileName>" + nested(depth, "a") +
                               ".csd</FileName></Info><BinaryData>" + base64 + "</BinaryData></r>");
        seeds.emplace_back("deep_binary_" + d + ".xml",
                           "<r><Info><FileName>a.csd</FileName></Info><BinaryData>" +
                               nested(depth, base64) + "</BinaryData></r>");
        seeds.emplace_back("deep_around_" + d + ".xml",
                           "<r>" + nested(depth, "") + "<Info><FileName>a.csd</FileName></Info>" +
                               "<BinaryData>" + base64 + "</BinaryData></r>");
    }
    return seeds;
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when any step throws, else 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // All four folders are created before any write, so a later failure comes from writing a
        // file and not from a missing folder.
        for (const char* sub : {"design", "xml", "settings", "oxs"})
            fs::create_directories(root / sub);
        const auto designs = DesignSeeds();
        for (const auto& [name, bytes] : designs) WriteFile(root / "design" / name, bytes);
        // Only the small ones go into XML documents, so an XML input stays short.
        for (const auto& [name, bytes] : designs)
            if (bytes.size() <= 2048)
                WriteFile(root / "xml" / (name + ".xml"), XmlDocument(name, bytes));
        // The deep documents embed the last seed, the empty design.
        for (const auto& [name, text] : DeepXmlSeeds(designs.back().second))
            WriteFile(root / "xml" / name, text);
        // OXS seeds are two random 8 x 6 designs with 1 and 4 colours, seeded 701 and 702.
        for (std::int32_t colors : {1, 4}) {
            const cscFile design = MakeRandomDesign(static_cast<std::uint32_t>(700 + colors), 8, 6,
                                                    colors, RandomDesignOptions{.rhodes = 0});
            WriteFile(root / "oxs" / ("random_c" + std::to_string(colors) + ".oxs"),
                      WriteOxsDocument(design, "Random"));
        }

        // Uses the same fixed time as the settings fuzz target; defaults.cfg is saved before any
        // field is changed.
        TSettingsCore settings(45788.5);
        WriteFile(root / "settings" / "defaults.cfg", WriteSettingsText(settings));
        settings.FLanguageCode = "de";
        // The recent lists are parallel, two entries each, and include non-ASCII UTF-8 names to
        // exercise the text decoding.
        settings.FRecentFiles = {"/home/user/rose.csd", "C:\\Designs\\L\xc3\xb6we.pad"};
        settings.FRecentThumbs = {"0123456789abcdef0123456789abcdef.png",
                                  "fedcba9876543210fedcba9876543210.png"};
        settings.FRecentSaveDates = {45000.25, 45100.5};
        settings.FRecentTitles = {"Rose", "L\xc3\xb6we"};
        settings.FRecentColors = {12, 64};
        settings.FRecentXSizes = {100, 500};
        settings.FRecentYSizes = {80, 500};
        settings.FRecentGridSizes = {2.5, 3.0};
        WriteFile(root / "settings" / "recent.cfg", WriteSettingsText(settings));
        std::printf("seeds written to %s (%zu designs)\n", root.string().c_str(), designs.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
