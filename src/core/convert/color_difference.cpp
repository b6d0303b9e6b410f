/*
 * Converts packed sRGB colours to CIELAB and measures how far apart two Lab colours look with
 * CIEDE2000. ToLab linearises each channel, mixes the channels into XYZ scaled by the D65 white,
 * then bends each axis with the Lab curve. Ciede2000 works only on Lab values, so DeltaE00 simply
 * chains the two steps. There is no shared state.
 */
#include "core/convert/color_difference.h"

#include <cmath>
#include <numbers>

namespace loomgate {

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// sRGB component (0..255) to linear light.
double Linear(unsigned channel) {
    const double c = channel / 255.0;
    // Dark values use the straight segment and the rest use the power curve; for example, channel
    // 255 gives c = 1, and (1.055 / 1.055)^2.4 = 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
    constexpr double kDelta = 6.0 / 29.0;
    // Above (6/29)^3 the cube root applies, and below it a line that meets the root takes over; t
    // = 0 gives 4/29, so black gets L = 116 * 4/29 - 16 = 0.
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

// The hue angle in degrees, 0..360; 0 for a neutral colour.
double HueDegrees(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = std::atan2(b, a) * 180.0 / kPi;
    // atan2 returns -180..180, so negative angles are moved onto 0..360; for example, -90 becomes
    // 270.
    return h < 0 ? h + 360.0 : h;
}

}  // namespace

LabColor ToLab(TAlphaColor color) {
    const double r = Linear((color >> 16) & 0xFFu);
    const double g = Linear((color >> 8) & 0xFFu);
    const double b = Linear(color & 0xFFu);
    // sRGB primaries to XYZ, relative to the D65 white (Xn = 0.95047, Yn = 1, Zn = 1.08883).
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // There is no division here because the white's Y is 1.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z);
    // For white, r = g = b = 1, so x, y and z are all about 1, which gives L = 100 with a and b
    // near 0.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Ciede2000(const LabColor& x, const LabColor& y) {
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double cMean = (c1 + c2) / 2;
    const double cMean7 = std::pow(cMean, 7);
    // With a mean chroma of 0, g is 0.5 and a is stretched by 1.5; as chroma grows, g falls
    // towards 0.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a;
    const double a2 = (1 + g) * y.a;
    const double c1p = std::hypot(a1, x.b);
    const double c2p = std::hypot(a2, y.b);
    const double h1p = HueDegrees(x.b, a1);
    const double h2p = HueDegrees(y.b, a2);

    const double dLp = y.L - x.L;
    const double dCp = c2p - c1p;
    double dhp = 0;
    // When either chroma is 0 the hue has no direction, so the hue difference stays 0.
    if (c1p * c2p != 0) {
        dhp = h2p - h1p;
        // This takes the short way round the circle: h1 = 350 and h2 = 10 give -340, which becomes
        // +20.
        if (dhp > 180) dhp -= 360;
        else if (dhp < -180) dhp += 360;
    }
    const double dHp = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dhp / 2));

    const double lMean = (x.L + y.L) / 2;
    const double cpMean = (c1p + c2p) / 2;
    double hpMean = h1p + h2p;
    if (c1p * c2p != 0) {
        // For h1 = 350 and h2 = 10 the gap of 340 exceeds 180 and the sum is not below 360, so the
        // mean is (360 - 360) / 2 = 0.
        if (std::abs(h1p - h2p) <= 180) hpMean /= 2;
        else if (h1p + h2p < 360) hpMean = (hpMean + 360) / 2;
        else hpMean = (hpMean - 360) / 2;
    }
    const double t =
        1 - 0.17 * std::cos(Radians(hpMean - 30)) + 0.24 * std::cos(Radians(2 * hpMean)) +
        0.32 * std::cos(Radians(3 * hpMean + 6)) - 0.20 * std::cos(Radians(4 * hpMean - 63));
    // This rotation term peaks at 30 when the mean hue is 275 and fades within a few tens of
    // degrees.
    const double dTheta = 30 * std::exp(-std::pow((hpMean - 275) / 25, 2));
    const double cpMean7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpMean;
    const double sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;

    const double l = dLp / sl;
    const double c = dCp / sc;
    const double h = dHp / sh;
    // The rt * c * h term couples the chroma and hue differences.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double DeltaE00(TAlphaColor x, TAlphaColor y) { return Ciede2000(ToLab(x), ToLab(y)); }

}  // namespace loomgate
