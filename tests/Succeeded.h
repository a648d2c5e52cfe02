#pragma once
// A driver's or a link's outcome as an assertion: a refusal fails with its own words ("Unable to connect to
// ... The port ... is held up by ..."), so that a Connect that is refused by a lock, another program or a
// silent line says so, instead of "false".
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace kv::test {

inline std::string RefusalText(const std::string& text)
{
    return text;
}
inline std::string RefusalText(const QString& text)
{
    return text.toStdString();
}

// For InstrumentResult and SerialOutcome alike: ok, and the message that says why not.
template <class Outcome>
::testing::AssertionResult Succeeded(const Outcome& outcome)
{
    if (outcome.ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "refused: \"" << RefusalText(outcome.message) << '"';
}

} // namespace kv::test
