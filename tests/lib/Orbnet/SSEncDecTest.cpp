#include "Orbnet/SSEncDec.h"

#include "Orbnet/OrbnetSettings.h"

#include <gtest/gtest.h>

namespace
{

TEST(SSEncDecTest, GroupsOfSixBitsMostSignificantFirst)
{
    struct Case
    {
        const char* text;
        const char* encoded;
    };
    // Three bytes give four groups and the filler; other lengths have no filler.
    const Case cases[] = {
        {"", ""},         {"f", "Zg"},        {"f|", "Znw"},
        {"f|1", "ZnwxA"}, {"f|1|", "ZnwxfA"}, {"f|4|i|", "Znw0fGl8A"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SSEncDec_String2Blob(c.text, ORBNET_DEFAULT_ALPHABET), c.encoded) << c.text;
    }
    const std::uint8_t high[] = {0xFF, 0x00, 0x80, 0x01};
    EXPECT_EQ(SSEncDec_ByteArray2Blob(high, sizeof(high), ORBNET_DEFAULT_ALPHABET), "_wCAAQ");
}

TEST(SSEncDecTest, TheAlphabetComesFromTheCaller)
{
    const std::string forward = ORBNET_DEFAULT_ALPHABET;
    const std::string reversed(forward.rbegin(), forward.rend());
    EXPECT_EQ(SSEncDec_String2Blob("f|1", reversed), "mYPO_");
    EXPECT_TRUE(SSEncDec_IsValidAlphabet(ORBNET_DEFAULT_ALPHABET));
    EXPECT_TRUE(SSEncDec_IsValidAlphabet(reversed));
    EXPECT_FALSE(SSEncDec_IsValidAlphabet("ABC"));
    std::string repeated(ORBNET_DEFAULT_ALPHABET);
    repeated[1] = 'A';
    EXPECT_FALSE(SSEncDec_IsValidAlphabet(repeated));
    std::string spaced(ORBNET_DEFAULT_ALPHABET);
    spaced[5] = ' ';
    EXPECT_FALSE(SSEncDec_IsValidAlphabet(spaced));
}

}  // namespace
