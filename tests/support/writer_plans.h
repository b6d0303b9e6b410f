// Small converted plans for the writer tests.
#pragma once

#include <string>
#include <vector>

namespace loomgate::testsupport {

// A jump, a cross, a trim, a jump, a colour change and one stitch in the second colour: every
// command a writer writes. Positions (-15,-15) (15,15) (-15,15) (15,-15) (115,-10) (112,-6).
inline const std::vector<std::string> kCrossJumpTrimColorChangePlan = {
    "Hint;Stitch;",     "Jump;-15;-15;", "Stitch;30;30;", "Stitch;-30;0;",
    "Stitch;30;-30;",   "Trim;0;0;",     "Jump;100;5;",   "ColorChange;",
    "Hint;BackStitch;", "Stitch;-3;4;",  "End;"};

}  // namespace loomgate::testsupport
