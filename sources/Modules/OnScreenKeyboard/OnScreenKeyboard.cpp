#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Utils/Assert.h"
#include "Utils/Utf8Text.h"

#include "ferrix/SEvent.h"

#include <algorithm>

OnScreenKeyboard OnScreenKeyboard::s_inst;
bool OnScreenKeyboard::s_isQuerying = false;
bool OnScreenKeyboard::s_isOver = true;
std::int32_t OnScreenKeyboard::s_bufIdx = 0;
char* OnScreenKeyboard::s_outBuffer = nullptr;
std::uint32_t OnScreenKeyboard::s_outBufLen = 0;
std::int32_t OnScreenKeyboard::s_outMaxLetterCount = 0;

namespace
{

/// Above every other receiver of the keyboard events.
constexpr int KEYBOARD_PRIORITY = 0x7FFFFFFF;
/// A character takes at most four bytes of UTF-8.
constexpr std::uint32_t MAX_CHAR_BYTES = 4;

EventManager* Events()
{
    return Singleton<Application>::s_inst.m_eventManager;
}

}  // namespace

bool OnScreenKeyboard::GetString(const char* /*title*/, char* outBuffer, std::uint32_t size,
                                 const char* startText)
{
    if (s_isQuerying || !s_isOver)
    {
        return false;
    }
    ASSERT(outBuffer);
    if (outBuffer == nullptr)
    {
        return false;
    }
    s_isOver = false;
    s_isQuerying = true;
    s_bufIdx = 0;
    s_outBuffer = outBuffer;
    s_outBufLen = MAX_CHAR_BYTES * size;
    s_outMaxLetterCount = static_cast<std::int32_t>(size) - 1;
    if (startText != nullptr)
    {
        // Never more than the buffer holds, whatever the caller passed.
        const std::size_t room = std::min<std::size_t>(s_outBufLen, BUFFER_SIZE);
        s_bufIdx = static_cast<std::int32_t>(Utf8CopyCut(s_outBuffer, room, startText));
    }
    if (EventManager* events = Events())
    {
        (void)events->Attach(EV_KEYBOARD, &s_inst, KEYBOARD_PRIORITY);
    }
    Singleton<Application>::s_inst.m_keyboardRequested = true;
    s_isQuerying = false;
    return true;
}

void OnScreenKeyboard::ReleaseKeyboard()
{
    if (EventManager* events = Events())
    {
        (void)events->Detach(EV_KEYBOARD, &s_inst);
    }
    s_isOver = true;
}

void OnScreenKeyboard::ClearString()
{
    if (s_outBufLen == 0)
    {
        return;
    }
    s_bufIdx = 0;
    if (s_outBuffer != nullptr)
    {
        s_outBuffer[0] = '\0';
    }
}

bool OnScreenKeyboard::onEvent(const IEvent* event, const EventManager* /*manager*/)
{
    if (event == nullptr || event->getEventID() != EV_KEYBOARD)
    {
        return true;
    }
    const auto* key = static_cast<const EvKeyboard*>(event);
    if (!key->m_pressed && key->m_keyCode == ferrix::KEY_RETURN)
    {
        s_isOver = true;
        Application& application = Singleton<Application>::s_inst;
        application.m_reenableInteraction = true;
        application.m_keyboardRequested = false;
        if (EventManager* events = Events())
        {
            (void)events->Detach(EV_KEYBOARD, this);
        }
    }
    return true;
}
