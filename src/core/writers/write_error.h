// The error of the machine file writers: the plan or colour list cannot be written in the
// chosen format. The text is the one the user sees; no bytes are produced.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class WriteError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
