#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

namespace
{

TEST(TerminationSignalsTest, NotesSigintAndSigtermInsteadOfDying)
{
    for (const int signalNumber : {SIGINT, SIGTERM})
    {
        platform::TerminationSignals signals;
        EXPECT_FALSE(signals.requested());
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_TRUE(signals.requested());
        EXPECT_EQ(signals.lastSignal(), signalNumber);
    }
}

}  // namespace
