// The error of a generation run: a run that cannot start (too many colours, a hoop smaller than
// one cell, names the file system cannot hold, an output that would replace the design) or a
// piece whose plan failed. The text is the message after "Error generating stitch plan:".
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class GenerationError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
