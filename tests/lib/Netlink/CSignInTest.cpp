#include "Netlink/CSignIn.h"

#include <gtest/gtest.h>

namespace
{

class SignInTest : public testing::Test
{
protected:
    void SetUp() override { CSignIn::s_SignInProvider = 0; }
    void TearDown() override
    {
        if (CSignIn::s_SignIn != nullptr)
        {
            CSignIn::s_SignIn->Destroy();
        }
        CSignIn::s_SignInProvider = 1;
    }
};

TEST_F(SignInTest, GetKeepsOneProviderUntilDestroyed)
{
    CSignIn* first = CSignIn::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CSignIn::Get(), first);
    first->Destroy();
    EXPECT_EQ(CSignIn::s_SignIn, nullptr);
    EXPECT_NE(CSignIn::Get(), nullptr);
}

TEST_F(SignInTest, DummyProviderAnswersAtOnceAndNeverSignsIn)
{
    CSignIn* signIn = CSignIn::Get();
    ASSERT_NE(signIn, nullptr);
    CSignInCredentials credentials;
    EXPECT_EQ(signIn->SignIn(), 1);
    EXPECT_EQ(signIn->SignIn(credentials), 1);
    EXPECT_FALSE(signIn->m_signedIn);
    EXPECT_FALSE(signIn->m_events.HasEvents());
    EXPECT_EQ(signIn->Initialize(), 0);
    EXPECT_TRUE(signIn->m_initialized);
    signIn->Terminate();
    EXPECT_FALSE(signIn->m_initialized);
}

/// Counts sign-outs.
class CountingSignIn : public CSignIn
{
public:
    int SignIn() override { return 0; }
    int SignIn(CSignInCredentials&) override { return 0; }
    void SignOut() override { ++m_signOuts; }

    int m_signOuts = 0;
};

TEST_F(SignInTest, TerminateSignsOutOnlyWhenInitialised)
{
    CountingSignIn signIn;
    signIn.Terminate();
    EXPECT_EQ(signIn.m_signOuts, 0);
    static_cast<void>(signIn.Initialize());
    signIn.Terminate();
    EXPECT_EQ(signIn.m_signOuts, 1);
}

TEST_F(SignInTest, UnknownProviderGivesNull)
{
    CSignIn::s_SignInProvider = 5;
    EXPECT_EQ(CSignIn::Get(), nullptr);
}

}  // namespace
