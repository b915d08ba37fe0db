#include "quire/qu_timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

/// Runs the test body in UTC and restores the time zone after it.
class QuTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        m_zone = zone == nullptr ? "" : zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
        {
            setenv("TZ", m_zone.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(QuTimerTest, CalendarFieldsOfATime)
{
    namespace t = quire::qu_timer;
    EXPECT_EQ(t::get_year(0), 70);
    // 2024-02-29 13:45:07 UTC, a Thursday.
    const std::int64_t leapDay = 1709214307;
    EXPECT_EQ(t::get_fullyear(leapDay), 2024);
    EXPECT_EQ(t::get_month(leapDay), 1);
    EXPECT_EQ(t::get_date(leapDay), 29);
    EXPECT_EQ(t::get_day(leapDay), 4);
    EXPECT_EQ(t::get_hours(leapDay), 13);
    EXPECT_EQ(t::get_minutes(leapDay), 45);
    EXPECT_EQ(t::get_seconds(leapDay), 7);
    EXPECT_EQ(t::get_milli(leapDay), 0);
    EXPECT_EQ(t::get_time(leapDay), 1709214307000.0);
}

}  // namespace
