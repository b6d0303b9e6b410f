#include "support/bench_designs.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "core/design/color_usage.h"
#include "support/design_fixtures.h"

namespace loomgate::testsupport {

CountedDesign CountDesign(cscFile design) {
    CountedDesign counted;
    counted.design = std::move(design);
    BuildColorTable(counted.design, counted.model);
    CountColorUsage(counted.design, counted.model, counted.colors);
    return counted;
}

CountedDesign MakeLargeBenchDesign() {
    return CountDesign(MakeRandomDesign(20261211u, 500, 500, 64));
}

CountedDesign MakeScalingBenchDesign(std::int32_t cells) {
    RandomDesignOptions options;
    options.backStitches = static_cast<std::int32_t>(std::int64_t{cells} * cells / 9);
    return CountDesign(MakeRandomDesign(20261226u, cells, cells, 64, options));
}

double PeakResidentMiB() {
#if defined(_WIN32)
    return 0;  // the benchmarks are built for Linux only; the Windows build has the tests
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
#endif
}

}  // namespace loomgate::testsupport
