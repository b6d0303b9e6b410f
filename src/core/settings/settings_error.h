// The error of the settings layer: a settings file that cannot be read, parsed or written.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class SettingsError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
