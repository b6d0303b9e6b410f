// Writes the bundled sample designs, made by our own design writer:
//   make_samples [DIRECTORY]   (default: samples)
// The committed samples/flower.csd must equal what this writes (a core test checks it).
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/design_fixtures.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: make_samples [DIRECTORY]\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argc == 2 ? argv[1] : "samples";
        std::filesystem::create_directories(dir);
        const auto bytes = loomgate::testsupport::MakeFlowerSampleBytes();
        const auto path = dir / "flower.csd";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::cerr << "make_samples: cannot write " << path.string() << '\n';
            return 1;
        }
        std::cout << path.string() << " (" << bytes.size() << " bytes)\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_samples: " << e.what() << '\n';
        return 1;
    }
}
