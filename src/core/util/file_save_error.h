// The error of the file helpers: a file or folder that cannot be created, written, renamed or
// removed. The text names the path and the system's reason.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class FileSaveError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
