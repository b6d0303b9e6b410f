// The error of the design import of the Qt layer: an XML-wrapped design that cannot be read,
// decoded or unpacked. The text is the one the user sees.
#pragma once

#include "core/util/loomgate_error.h"

namespace loomgate {

class XmlImportError : public LoomgateError {
  public:
    using LoomgateError::LoomgateError;
};

}  // namespace loomgate
