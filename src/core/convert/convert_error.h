// The error of the conversion layer: a plan line that a pass cannot read, a limit that
// cannot be applied, a colour document that cannot be saved.
#pragma once

#include <stdexcept>

namespace loomgate {

class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace loomgate
