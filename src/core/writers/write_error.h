// The error of the machine file writers: the plan or colour list cannot be written in the
// chosen format. The text is the one the user sees; no bytes are produced.
#pragma once

#include <stdexcept>

namespace loomgate {

class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace loomgate
