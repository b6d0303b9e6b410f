// The check that a call throws one of our errors with exactly the expected message.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace loomgate::testsupport {

// Runs `call`; a failure unless it throws an E whose what() is exactly `message`.
template <typename E, typename F>
void ExpectThrowWithMessage(F&& call, const std::string& message) {
    try {
        call();
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), message);
        return;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another error was thrown: " << e.what();
        return;
    }
    ADD_FAILURE() << "nothing was thrown; expected: " << message;
}

}  // namespace loomgate::testsupport

// EXPECT_THROW_MESSAGE(statement, ErrorType, message): the statement throws ErrorType with
// exactly that message; a failure names the statement's line.
#define EXPECT_THROW_MESSAGE(statement, ErrorType, message)                                        \
    do {                                                                                           \
        SCOPED_TRACE(#statement);                                                                  \
        ::loomgate::testsupport::ExpectThrowWithMessage<ErrorType>([&] { statement; }, (message)); \
    } while (false)
