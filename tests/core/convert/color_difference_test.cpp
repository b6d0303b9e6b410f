/*
 * Checks the colour-difference functions against reference values: Ciede2000 on Lab pairs, ToLab
 * on packed sRGB colours and DeltaE00 on packed colours. The pair table drives a parameterised
 * suite that runs every pair in both argument orders, so the difference must also be symmetric.
 * ToLab is checked channel by channel against a small table, and DeltaE00 only against zero and
 * two bounds.
 */
#include "core/convert/color_difference.h"

#include <gtest/gtest.h>

namespace loomgate {
namespace {

// One reference case: two Lab colours and their expected difference, rounded to four decimals.
struct SharmaPair {
    LabColor x;
    LabColor y;
    double deltaE;
};

// The 34 test pairs published with the formula's implementation notes (G. Sharma, W. Wu and
// E. N. Dalal, Color Research and Application 30(1), 2005), with their differences to four
// decimals. They reach every branch: hue angles across 0 and 360 degrees, neutral colours,
// the blue region where the rotation term acts.
const SharmaPair kSharmaPairs[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

// Parameterised fixture with no state of its own; each instance reads its pair through GetParam.
class Ciede2000Pairs : public ::testing::TestWithParam<SharmaPair> {};

TEST_P(Ciede2000Pairs, MatchesThePublishedDifferenceInBothOrders) {
    const SharmaPair& p = GetParam();
    // The tolerance 0.5e-4 is half a unit of the fourth decimal, so the result must round to the
    // listed value; the second call swaps the arguments and fails if the difference is not
    // symmetric.
    EXPECT_NEAR(Ciede2000(p.x, p.y), p.deltaE, 0.5e-4);
    EXPECT_NEAR(Ciede2000(p.y, p.x), p.deltaE, 0.5e-4);
}

// ValuesIn makes one instance per array element, so the 34 pairs become 34 tests under the prefix
// Sharma.
INSTANTIATE_TEST_SUITE_P(Sharma, Ciede2000Pairs, ::testing::ValuesIn(kSharmaPairs));

TEST(ToLab, SrgbColorsWithTheD65White) {
    // A packed colour, alpha in the top byte, with the Lab value ToLab must give.
    struct Row {
        TAlphaColor color;
        LabColor lab;
    };
    // Reference values of the sRGB standard's primaries, white, black and a middle grey.
    const Row rows[] = {
        {0xFFFFFFFFu, {100.0, 0.0, 0.0}},
        {0xFF000000u, {0.0, 0.0, 0.0}},
        {0xFFFF0000u, {53.2408, 80.0925, 67.2032}},
        {0xFF00FF00u, {87.7347, -86.1827, 83.1793}},
        {0xFF0000FFu, {32.2970, 79.1875, -107.8602}},
        {0xFF808080u, {53.5850, 0.0, 0.0}},
        // Alpha is ignored.
        {0x00FF0000u, {53.2408, 80.0925, 67.2032}},
    };
    // Each channel may differ by 2e-3; std::hex prints the failing colour in hexadecimal.
    for (const Row& r : rows) {
        const LabColor lab = ToLab(r.color);
        EXPECT_NEAR(lab.L, r.lab.L, 2e-3) << std::hex << r.color;
        EXPECT_NEAR(lab.a, r.lab.a, 2e-3) << std::hex << r.color;
        EXPECT_NEAR(lab.b, r.lab.b, 2e-3) << std::hex << r.color;
    }
}

TEST(DeltaE00, SameColorIsZeroAndFarColorsArePoorMatches) {
    // Identical colours must give exactly 0.0, not merely a value near it.
    EXPECT_EQ(DeltaE00(0xFF123456u, 0xFF123456u), 0.0);
    // These two colours differ by one step in the red byte only, and must stay below a difference
    // of 1.
    EXPECT_LT(DeltaE00(0xFFE49ACBu, 0xFFE39ACBu), 1.0);
    // Pure red against pure blue must exceed the threshold that the code calls a poor match.
    EXPECT_GT(DeltaE00(0xFFFF0000u, 0xFF0000FFu), kPoorMatchDeltaE);
}

}  // namespace
}  // namespace loomgate
