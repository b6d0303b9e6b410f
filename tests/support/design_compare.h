// Field-by-field comparison of designs for readable test failures.
#pragma once

#include <string>

#include "core/design/design.h"

namespace loomgate::testsupport {

// The first field in which the designs differ ("" when they are equal), for example
// "Colors[2].colorID: \"310\" != \"311\"" or "Pixels(3, 1): 2 != -1".
std::string DescribeDesignDifference(const cscFile& actual, const cscFile& expected);

}  // namespace loomgate::testsupport
