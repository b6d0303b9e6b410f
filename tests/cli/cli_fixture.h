// Runs the built loomgate-cli in a temporary folder of its own and captures its output.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/temp_folder.h"

namespace loomgate::clitest {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CliTest : public ::testing::Test {
  protected:
    // Runs the program inside the test's temporary folder.
    Result Run(const std::vector<std::string>& args) {
        // The user's own settings never reach a test: the settings folder is the test's own.
        std::string command = "cd " + Quote(dir_.string()) +
                              " && LOOMGATE_SETTINGS_DIR=" + Quote((dir_ / "settings").string()) +
                              " SOURCE_DATE_EPOCH=1765411200 " + Quote(LOOMGATE_CLI_PATH);
        for (const auto& a : args) command += " " + Quote(a);
        command +=
            " >" + Quote((dir_ / "stdout").string()) + " 2>" + Quote((dir_ / "stderr").string());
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

    testsupport::TempFolder tempFolder_{"loomgate-cli"};
    const fs::path dir_ = tempFolder_.path();
};

// Standard Base64 with padding, for XML-wrapped designs.
inline std::string Base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace loomgate::clitest
