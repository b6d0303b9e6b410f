// Writes the designs the web module is checked against loomgate-cli with (tests/web/), made by
// our own design writer:
//   make_web_corpus DIRECTORY
// flower.csd (the sample), small random designs of every format version, "twelve.csd" (twelve
// pieces with the default hoop and cross size), "large.csd" (the benchmarks' 500 x 500 design),
// and designs the reader refuses: "empty.csd" and "truncated.csd".
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace {

using namespace loomgate;
using namespace loomgate::testsupport;

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_web_corpus DIRECTORY\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const std::vector<std::uint8_t> flower = MakeFlowerSampleBytes();
        WriteBytes(dir / "flower.csd", flower);
        // Every format version, with the elements it can hold; some of them need two pieces.
        for (int version = 0; version <= 10; ++version) {
            RandomDesignOptions options;
            options.version = version;
            const std::int32_t width = 30 + 7 * version;
            const std::int32_t height = 24 + 5 * version;
            const cscFile design = MakeRandomDesign(7000u + static_cast<std::uint32_t>(version),
                                                    width, height, 4 + 3 * version, options);
            WriteBytes(dir / ("random_v" + std::to_string(version) + ".csd"),
                       WriteDesignBytes(design));
        }
        // 3 x 4 pieces in the hoop of 130 x 180 mm at 3.0 mm a cross (it has quarter stitches).
        WriteBytes(dir / "twelve.csd", WriteDesignBytes(MakeRandomDesign(12u, 100, 200, 12)));
        WriteBytes(dir / "large.csd", WriteDesignBytes(MakeRandomDesign(20261211u, 500, 500, 64)));
        WriteBytes(dir / "empty.csd", {});
        WriteBytes(dir / "truncated.csd",
                   std::vector<std::uint8_t>(flower.begin(), flower.begin() + 200));
        std::cout << dir.string() << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_web_corpus: " << e.what() << '\n';
        return 1;
    }
}
