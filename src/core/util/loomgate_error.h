// The base of the program's own errors. Every layer derives its error from it in its own error
// header; the text of such an error is a message for the user. Anything else that is thrown
// (a standard library error, a broken assumption) is a programming error, not a message.
#pragma once

#include <stdexcept>

namespace loomgate {

class LoomgateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace loomgate
