#pragma once

#include "Netlink/CSignIn.h"

/// A sign-in provider that answers at once and never signs in or raises events.
class CSignInDummy : public CSignIn
{
public:
    /// Returns 1.
    int SignIn() override { return 1; }
    /// Returns 1; the credentials are not used.
    int SignIn(CSignInCredentials&) override { return 1; }
    void SignOut() override {}
};
