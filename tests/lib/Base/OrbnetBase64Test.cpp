#include "base/OrbnetBase64.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(OrbnetBase64Test, BytesMakeTheRoundTripAndBrokenTextIsRefused)
{
    const std::pair<std::string, std::string> whole[] = {
        {"", ""},
        {std::string("\0", 1), "AA=="},
        {"\x01\x02", "AQI="},
        {"\x01\x02\x03", "AQID"},
        {std::string("\0|^x\xff", 5), "AHxeeP8="},
    };
    for (const auto& [bytes, text] : whole)
    {
        EXPECT_EQ(OrbnetBase64Encode(bytes.data(), bytes.size()), text);
        std::string decoded = "stale";
        EXPECT_TRUE(OrbnetBase64Decode(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes) << text;
    }
    for (const char* broken : {"A", "AQI", "AQ=D", "A===", "QQ==QQ==", "AQ-D", "AQI=\n"})
    {
        std::string decoded = "stale";
        EXPECT_FALSE(OrbnetBase64Decode(broken, decoded)) << broken;
        EXPECT_EQ(decoded, "") << broken;
    }
}

}  // namespace
