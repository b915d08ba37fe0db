#pragma once

#include "ferrix/io/IAttributes.h"

#include <gtest/gtest.h>

namespace testing_support
{

/// Expects the same attribute names, in order, with the same values read as strings.
inline void expectSameAttributes(const ferrix::io::IAttributes& a, const ferrix::io::IAttributes& b)
{
    ASSERT_EQ(a.getAttributeCount(), b.getAttributeCount());
    for (ferrix::core::s32 i = 0; i < a.getAttributeCount(); ++i)
    {
        SCOPED_TRACE(a.getAttributeName(i));
        EXPECT_STREQ(a.getAttributeName(i), b.getAttributeName(i));
        EXPECT_EQ(a.getString(i), b.getString(i));
    }
}

}  // namespace testing_support
