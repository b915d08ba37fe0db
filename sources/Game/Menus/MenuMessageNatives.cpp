#include "Game/Menus/MenuMessageNatives.h"

#include "Game/Menus/MenuMessageManager.h"

#include "quire/as_value.h"
#include "quire/fn_call.h"
#include "quire/standard_method_map.h"

#include <cstring>

namespace
{

/// The result: the text of the front record of queue 0; nothing for an empty queue.
template <class T, int N>
void GetNextText(const quire::fn_call& call)
{
    T message;
    if (call.result != nullptr &&
        Singleton<MenuMessageManager<T, N>>::s_inst.GetNextEnqueuedMessage(message, 0))
    {
        call.result->set_string(message.text.c_str());
    }
}

void NativeGetNextStatusMessage(const quire::fn_call& call)
{
    GetNextText<StatusMsg, 4>(call);
}

void NativeGetNextOnlineStatusMessage(const quire::fn_call& call)
{
    GetNextText<OnlineStatusMsg, 1>(call);
}

/// (kind) removes the front record of that kind's queue and announces the next one.
void NativeStopMessage(const quire::fn_call& call)
{
    if (call.nargs < 1)
    {
        return;
    }
    const char* kind = call.arg(0).to_string();
    if (std::strcmp(kind, "status") == 0)
    {
        Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst.SkipEnqueuedMessage(0, true);
    }
    else if (std::strcmp(kind, "online") == 0)
    {
        Singleton<MenuMessageManager<OnlineStatusMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
    }
    else if (std::strcmp(kind, "tutorial") == 0)
    {
        Singleton<MenuMessageManager<TutorialMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
    }
    else if (std::strcmp(kind, "dialog") == 0 || std::strcmp(kind, "quest") == 0)
    {
        Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
    }
}

}  // namespace

void MenuMessageNatives::Register()
{
    quire::register_as_native_function("NativeGetNextStatusMessage", NativeGetNextStatusMessage);
    quire::register_as_native_function("NativeGetNextOnlineStatusMessage",
                                       NativeGetNextOnlineStatusMessage);
    quire::register_as_native_function("NativeStopMessage", NativeStopMessage);
}
