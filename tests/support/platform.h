// What the tests cannot check on every system they run on.
#pragma once

#include <gtest/gtest.h>

namespace loomgate::testsupport {

// Symbolic links: Windows lets only privileged users make them, and MinGW's standard library
// cannot make them at all; the tests about links run on POSIX systems.
#if defined(_WIN32)
inline constexpr bool kSymbolicLinks = false;
#else
inline constexpr bool kSymbolicLinks = true;
#endif

}  // namespace loomgate::testsupport

// Ends a test that checks only symbolic links where they cannot be made.
#define LOOMGATE_NEEDS_SYMBOLIC_LINKS()           \
    if (!::loomgate::testsupport::kSymbolicLinks) \
    GTEST_SKIP() << "symbolic links cannot be made here"
