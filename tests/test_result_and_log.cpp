#include <gtest/gtest.h>

#include "core/CRes.h"

TEST(CRes, DefaultIsSuccessWithNoText)
{
    CRes r;
    EXPECT_TRUE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, "");
}
