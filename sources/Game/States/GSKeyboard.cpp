#include "Game/States/GSKeyboard.h"

#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Menus/MenuManager.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Utils/Assert.h"
#include "Utils/Utf8Text.h"

#include <algorithm>
#include <cstring>

GSKeyboard GSKeyboard::s_inst;
char GSKeyboard::s_strBuffer1[GSKeyboard::BUFFER_SIZE] = {};
char GSKeyboard::s_strBuffer2[GSKeyboard::BUFFER_SIZE] = {};
char* GSKeyboard::s_strBuffer = GSKeyboard::s_strBuffer1;
std::string GSKeyboard::s_tmpTitle;
std::string GSKeyboard::s_tmpValue;
std::uint32_t GSKeyboard::s_tmpSize = 0;

namespace
{

constexpr const char* FIELD_PLAYER_NAME = "PlayerName";
constexpr const char* FIELD_PASSWORD = "HVPassword";

bool IsPasswordField(const std::string& name)
{
    return name == FIELD_PASSWORD;
}

/// Wipes the bytes of text before it is emptied, so no copy of a secret stays behind.
void WipeString(std::string& text)
{
    SecureZero(text.data(), text.size());
    text.clear();
}

}  // namespace

void GSKeyboard::QueryString(const char* fieldName, std::uint32_t maxLength, const char* startText,
                             bool keepBuffer)
{
    const char* name = fieldName != nullptr ? fieldName : "";
    char* buffer = std::strcmp(name, FIELD_PASSWORD) == 0 ? s_strBuffer2 : s_strBuffer1;
    ASSERT(s_inst.IsOpened() == false);
    if (s_inst.IsOpened())
    {
        return;
    }
    s_strBuffer = buffer;
    if (!keepBuffer)
    {
        SecureZero(s_strBuffer, BUFFER_SIZE);
        // A start text longer than the buffer is cut on a character boundary.
        (void)Utf8CopyCut(s_strBuffer, BUFFER_SIZE, startText);
    }
    WipeString(s_tmpValue);
    s_tmpValue.assign(s_strBuffer);
    s_tmpTitle = name;
    s_tmpSize = std::min(maxLength, BUFFER_SIZE);
    if (StateMachine* machine = Singleton<Application>::s_inst.m_stateMachine)
    {
        machine->PushState(&s_inst, false);
    }
}

const char* GSKeyboard::GetLastString()
{
    return IsPasswordField(s_tmpTitle) ? s_strBuffer2 : s_strBuffer1;
}

bool GSKeyboard::IsNetworkMenu()
{
    return s_tmpTitle != FIELD_PLAYER_NAME;
}

bool GSKeyboard::MustResetString()
{
    return s_tmpTitle == FIELD_PLAYER_NAME && OnScreenKeyboard::s_bufIdx == 0;
}

void GSKeyboard::ClearString()
{
    OnScreenKeyboard::ClearString();
    SecureZero(s_strBuffer1, BUFFER_SIZE);
    SecureZero(s_strBuffer2, BUFFER_SIZE);
    s_tmpTitle.clear();
    WipeString(s_tmpValue);
}

void GSKeyboard::ClearPassword()
{
    SecureZero(s_strBuffer2, BUFFER_SIZE);
    if (IsPasswordField(s_tmpTitle))
    {
        WipeString(s_tmpValue);
    }
}

void GSKeyboard::Ctor(const StateMachine* /*machine*/) {}

void GSKeyboard::Dtor(const StateMachine* /*machine*/)
{
    m_opened = false;
    OnScreenKeyboard::ReleaseKeyboard();
    // The start text has been copied into the buffer; a password's must not linger.
    WipeString(s_tmpValue);
}

void GSKeyboard::Update(StateMachine* machine, double /*dtMs*/)
{
    if (!m_opened)
    {
        m_opened = true;
        if (!OnScreenKeyboard::GetString(s_tmpTitle.c_str(), s_strBuffer, s_tmpSize + 1,
                                         s_tmpValue.c_str()))
        {
            m_opened = false;
            machine->PopState(nullptr);
        }
    }
    if (!m_opened)
    {
        return;
    }
    if (OnScreenKeyboard::s_isOver)
    {
        m_opened = false;
        machine->PopState(nullptr);
    }
    else if (MenuManager* menus = MenuManager::GetInstance())
    {
        // The menus keep animating under the keyboard.
        menus->Update(false);
    }
}

void GSKeyboard::Draw(const StateMachine* machine)
{
    machine->RecurseDraw();
}
