// The text-entry natives: a menu opens the text-entry state for one field, reads what was typed
// so far and closes the entry. The typing goes through the shell's text field.
#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/States/GSKeyboard.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Utils/Singleton.h"

#include "quire/as_object.h"

#include <algorithm>
#include <cstring>

namespace
{

/// The field whose entry keeps the text of the last entry.
constexpr const char* PLAYER_NAME_FIELD = "PlayerName";

}  // namespace

void NativeOpenKeyboard(const quire::fn_call& call)
{
    if (GSKeyboard::s_inst.IsOpened())
    {
        return;
    }
    const NativeFrame frame(call);
    const char* field = frame.String(0);
    const auto maxLength = static_cast<std::uint32_t>(std::max(frame.Int(1), 0));
    GSKeyboard::QueryString(field, maxLength, frame.String(2),
                            std::strcmp(field, PLAYER_NAME_FIELD) == 0);
}

void NativeGetKeyboardLastString(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    if (target == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    SetNativeMember(*target, "opened", quire::as_value(GSKeyboard::s_inst.IsOpened()));
    SetNativeMember(*target, "string", quire::as_value(GSKeyboard::GetLastString()));
    frame.ReturnObject(target);
}

void NativeCloseKeyboard(const quire::fn_call&)
{
    if (!GSKeyboard::s_inst.IsOpened())
    {
        return;
    }
    OnScreenKeyboard::ReleaseKeyboard();
    if (StateMachine* machine = Singleton<Application>::s_inst.m_stateMachine)
    {
        machine->Update(0.0);
    }
}
