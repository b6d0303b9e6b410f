// Errors of the design layer: reading a design file and deriving its colour table.
#pragma once

#include <string>

#include "core/util/loomgate_error.h"

namespace loomgate {

// Every failure of the design layer; the text is what the user sees.
class DesignError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

// A design file that cannot be opened, or is damaged beyond what the reader accepts.
class DesignReadError : public DesignError {
  public:
    using DesignError::DesignError;
};

// A stitch whose colour is missing from the colour table.
class ColorLookupError : public DesignError {
  public:
    using DesignError::DesignError;
};

}  // namespace loomgate
