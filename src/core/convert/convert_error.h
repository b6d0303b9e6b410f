// The error of the conversion layer: a plan line that a pass cannot read, a limit that
// cannot be applied, a colour document that cannot be saved.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class ConvertError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
