#include "ferrix/os/Printer.h"

#include "ferrix/IEventReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::os::Printer;

class LogReceiver : public ferrix::IEventReceiver
{
public:
    bool onEvent(const ferrix::SEvent& event) override
    {
        if (event.EventType == ferrix::EET_LOG_TEXT_EVENT)
        {
            texts.push_back(event.LogEvent.Text);
        }
        return true;
    }
    std::vector<std::string> texts;
};

TEST(PrinterTest, WithoutALoggerNothingHappensAndTheLevelIsNone)
{
    ASSERT_EQ(Printer::Logger, nullptr);
    EXPECT_EQ(Printer::getLogLevel(), ferrix::ELL_NONE);
    Printer::log("dropped", ferrix::ELL_ERROR);
    Printer::logf(ferrix::ELL_ERROR, "dropped %d", 1);
    Printer::setLogLevel(ferrix::ELL_WARNING);
    EXPECT_EQ(Printer::getLogLevel(), ferrix::ELL_NONE);
}

TEST(PrinterTest, InstalledLoggerFiltersByLevelAndFeedsItsReceiver)
{
    const auto logger = ferrix::createLogger(ferrix::ELL_WARNING);
    LogReceiver receiver;
    logger->setReceiver(&receiver);
    Printer::Logger = logger.get();

    Printer::log("info line", ferrix::ELL_INFORMATION);
    Printer::log("warning line", ferrix::ELL_WARNING);
    Printer::log("texture", "missing.png", ferrix::ELL_ERROR);
    Printer::logf(ferrix::ELL_ERROR, "%s %d", "code", 42);
    Printer::setLogLevel(ferrix::ELL_NONE);
    EXPECT_EQ(Printer::getLogLevel(), ferrix::ELL_NONE);
    Printer::log("silenced", ferrix::ELL_ERROR);

    EXPECT_EQ(receiver.texts,
              (std::vector<std::string>{"warning line", "texture: missing.png", "code 42"}));
    Printer::Logger = nullptr;
    EXPECT_EQ(logger->getReferenceCount(), 1);
}

}  // namespace
