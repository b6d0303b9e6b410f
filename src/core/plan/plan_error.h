// The error of the plan layer: a plan line that cannot be parsed, or a number not in the form a
// step expects.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class PlanFormatError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
