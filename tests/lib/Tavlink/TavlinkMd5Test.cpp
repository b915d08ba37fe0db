#include "Tavlink/TavlinkMd5.h"

#include <gtest/gtest.h>

namespace
{

TEST(TavlinkMd5Test, DigestsMatchTheReferenceValuesAcrossBlockBoundaries)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        // 55, 56 and 64 bytes: the length field just fits, needs a second block, or the text
        // fills a whole block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'y'), "b0c4864f4e28d2d76929c38d87db7ed5"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // UTF-8 bytes as they stand.
        {"\xc3\xa9t\xc3\xa9", "deaf6a1e9612a4d8c221e68ee23d58d2"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(md5HexDigest(c.text), c.digest) << c.text;
    }
}

}  // namespace
