// Measures how close the machine threads come to the design colours with the two thread
// matchings, over the test designs, for the Brother (PES) and Janome (JEF) tables:
//   compare_thread_matching
// Prints a Markdown table: per design and table, the mean and the worst CIEDE2000 difference
// between a design colour and its machine thread, for "document" and "perceptual" matching,
// and how many colours get another thread. docs/thread-matching.md holds its output.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/convert/color_difference.h"
#include "core/convert/color_matching.h"
#include "core/convert/machine_threads.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"

namespace {

using namespace loomgate;

struct NamedDesign {
    std::string name;
    testsupport::CountedDesign counted;
};

// Cross-stitch designs are full of close shades: eight hues in five steps from light to dark,
// as a floss palette offers them, each in a band of cells.
cscFile MakeShadesDesign() {
    cscFile design = testsupport::MakeEmptyDesign(40, 40);
    const int hues[8][3] = {{200, 40, 60},  {230, 120, 150}, {60, 120, 200}, {50, 150, 80},
                            {220, 180, 60}, {140, 90, 50},   {120, 70, 160}, {120, 120, 120}};
    int index = 0;
    for (const auto& hue : hues) {
        for (int step = 0; step < 5; ++step) {
            // From a light tint (step 0) to a dark shade (step 4).
            const double t = (step - 2) / 2.5;
            auto channel = [t](int c) {
                const double v = t < 0 ? c + (255 - c) * -t : c * (1 - t * 0.8);
                return static_cast<TAlphaColor>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
            };
            const TAlphaColor rgb = channel(hue[0]) << 16 | channel(hue[1]) << 8 | channel(hue[2]);
            testsupport::AddColor(design, std::to_string(100 + index), "Shade", rgb);
            testsupport::FillCells(design, 0, index, 40 - index % 7, 1, index);
            ++index;
        }
    }
    return design;
}

std::vector<NamedDesign> TestDesigns() {
    std::vector<NamedDesign> designs;
    designs.push_back({"flower sample (7 colours used)",
                       testsupport::CountDesign(testsupport::MakeFlowerDesign())});
    designs.push_back(
        {"shades, 8 hues x 5 steps (40)", testsupport::CountDesign(MakeShadesDesign())});
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        designs.push_back(
            {"random, seed " + std::to_string(seed) + " (24)",
             testsupport::CountDesign(testsupport::MakeRandomDesign(seed, 60, 60, 24))});
    }
    designs.push_back({"large benchmark design (64)", testsupport::MakeLargeBenchDesign()});
    return designs;
}

struct Figures {
    double mean = 0;
    double worst = 0;
};

Figures Measure(const ColorReplaceEntries& entries, TStitchFileFormat format) {
    Figures f;
    for (const TColorReplaceEntry& e : entries) {
        const double d = DeltaE00(e.AlphaColor, GetMachineThreadColor(e.PesID, format));
        f.mean += d;
        f.worst = std::max(f.worst, d);
    }
    if (!entries.empty()) f.mean /= static_cast<double>(entries.size());
    return f;
}

}  // namespace

int main() {
    try {
        std::printf(
            "| design | table | document mean | document worst | perceptual mean | "
            "perceptual worst | colours with another thread |\n");
        std::printf("| --- | --- | ---: | ---: | ---: | ---: | ---: |\n");
        Figures sum[2][2];
        int rows = 0;
        for (const NamedDesign& d : TestDesigns()) {
            const ColorReplaceEntries colors = CountDesignColors(d.counted.design, d.counted.model);
            for (TStitchFileFormat format : {sffPES, sffJEF}) {
                ColorReplaceEntries document = colors;
                AssignMachineThreads(document, format, ThreadMatching::Document);
                ColorReplaceEntries perceptual = colors;
                AssignMachineThreads(perceptual, format, ThreadMatching::Perceptual);
                int changed = 0;
                for (std::size_t i = 0; i < document.size(); ++i)
                    changed += document[i].PesID != perceptual[i].PesID ? 1 : 0;
                const Figures a = Measure(document, format);
                const Figures b = Measure(perceptual, format);
                const int f = format == sffPES ? 0 : 1;
                sum[f][0].mean += a.mean;
                sum[f][0].worst = std::max(sum[f][0].worst, a.worst);
                sum[f][1].mean += b.mean;
                sum[f][1].worst = std::max(sum[f][1].worst, b.worst);
                std::printf("| %s | %s | %.2f | %.2f | %.2f | %.2f | %d of %zu |\n", d.name.c_str(),
                            format == sffPES ? "Brother" : "Janome", a.mean, a.worst, b.mean,
                            b.worst, changed, document.size());
            }
            ++rows;
        }
        for (int f = 0; f < 2; ++f) {
            std::printf(
                "| all designs (mean of the means, worst) | %s | %.2f | %.2f | %.2f | %.2f | |\n",
                f == 0 ? "Brother" : "Janome", sum[f][0].mean / rows, sum[f][0].worst,
                sum[f][1].mean / rows, sum[f][1].worst);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "compare_thread_matching: " << e.what() << '\n';
        return 1;
    }
}
