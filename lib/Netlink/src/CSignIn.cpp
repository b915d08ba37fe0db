#include "Netlink/CSignIn.h"

#include "CSignInDummy.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CSignInTavlink.h"

#include "Orbnet/OrbnetPort.h"

int CSignIn::s_SignInProvider = 1;
CSignIn* CSignIn::s_SignIn = nullptr;

CSignIn::~CSignIn()
{
    m_credentials = CSignInCredentials();
    WipePassword();
}

std::string CSignIn::TakePassword()
{
    std::string taken = m_password;
    WipePassword();
    return taken;
}

void CSignIn::KeepPassword(const char* password)
{
    WipePassword();
    m_password = password != nullptr ? password : "";
}

void CSignIn::WipePassword()
{
    OB_API_WIPE(m_password);
}

int CSignIn::Initialize()
{
    m_initialized = true;
    return 0;
}

void CSignIn::Terminate()
{
    if (m_initialized)
    {
        SignOut();
        m_initialized = false;
    }
}

void CSignIn::Destroy()
{
    if (s_SignIn != nullptr)
    {
        s_SignIn->Terminate();
        delete s_SignIn;
        s_SignIn = nullptr;
    }
}

CSignIn* CSignIn::Get()
{
    if (s_SignIn != nullptr)
    {
        return s_SignIn;
    }
    if (s_SignInProvider == 0)
    {
        s_SignIn = new CSignInDummy();
    }
    else if (s_SignInProvider == 1)
    {
        s_SignIn = new CSignInTavlink();
    }
    else
    {
        CNetLog::Error("sign-in provider %d is not available", s_SignInProvider);
    }
    return s_SignIn;
}
