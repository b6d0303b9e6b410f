// How different two colours look: sRGB colours in CIELAB (D65 white) compared with the
// CIEDE2000 formula, whose difference of about 1 is the smallest a trained eye sees side by
// side, and above 10 reads as another colour.
#pragma once

#include "core/design/design.h"

namespace loomgate {

struct LabColor {
    double L = 0;
    double a = 0;
    double b = 0;
};

// The colour's red, green and blue (bits 16-23, 8-15, 0-7; alpha ignored) as sRGB in CIELAB
// with the D65 white point.
LabColor ToLab(TAlphaColor color);

// The CIEDE2000 difference of two CIELAB colours (kL = kC = kH = 1).
double Ciede2000(const LabColor& x, const LabColor& y);

// The CIEDE2000 difference of two sRGB colours.
double DeltaE00(TAlphaColor x, TAlphaColor y);

// A thread farther than this from the colour it stands for is marked "no close thread".
inline constexpr double kPoorMatchDeltaE = 10.0;

}  // namespace loomgate
