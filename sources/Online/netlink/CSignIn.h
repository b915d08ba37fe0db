#pragma once

/// The signed-in user of the online lobby; none until the lobby arrives.
class CSignIn
{
public:
    /// The sign-in object; lives to program exit.
    static CSignIn* Get()
    {
        static CSignIn s_signIn;
        return &s_signIn;
    }
    void SignOut() { m_signedIn = false; }

    bool m_signedIn = false;
};
