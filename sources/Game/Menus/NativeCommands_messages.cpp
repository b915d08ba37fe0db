// The HUD movie's side of the message queues: getters copy the front record of a queue into
// the result or into the members of the object the movie passes, and never remove it; the skip
// and stop natives remove it and announce the next one on the kind's HUD clip.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "quire/as_object.h"

#include <cstring>
#include <string>

namespace
{

template <class T, int N = 1>
MenuMessageManager<T, N>& Queue()
{
    return Singleton<MenuMessageManager<T, N>>::s_inst;
}

/// The text of a string id as stored; empty without text or string manager.
std::string TextOfId(int stringId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

/// The result: the text of the front record of queue 0; undefined for an empty queue.
template <class T, int N>
void ReturnFrontText(const quire::fn_call& call)
{
    T message;
    if (Queue<T, N>().GetNextEnqueuedMessage(message, 0))
    {
        NativeFrame(call).ReturnString(message.text.c_str());
    }
}

void Fill(quire::as_object& target, const TutorialMsg& message)
{
    SetNativeMember(target, "TutorialMessage",
                    ParsePlayerName(TextOfId(message.messageId)).c_str());
    SetNativeMember(target, "TutorialDuration", message.duration);
}

void Fill(quire::as_object& target, const CharMenuTutorialMsg& message)
{
    SetNativeMember(target, "TutorialMessage", TextOfId(message.messageId).c_str());
    SetNativeMember(target, "TutorialFrame", message.frame.c_str());
    SetNativeMember(target, "TutorialMenu", message.menu.c_str());
}

void Fill(quire::as_object& target, const DialogMsg& message)
{
    SetNativeMember(target, "DialogTitle", message.title.c_str());
    SetNativeMember(target, "DialogMessage", message.message.c_str());
    SetNativeMember(target, "DialogStyle", message.style);
    const PyDataConstants* constants = Singleton<Application>::s_inst.m_constants;
    SetNativeMember(
        target, "DialogStyleStr",
        constants != nullptr ? constants->getConstantName("DialogStyles", message.style) : "");
    SetNativeMember(target, "DialogActorStr", message.actorName.c_str());
}

void Fill(quire::as_object& target, const AchievementMsg& message)
{
    SetNativeMember(target, "Name", message.name.c_str());
    SetNativeMember(target, "Desc", message.desc.c_str());
    SetNativeMember(target, "TrophyType", message.trophyType);
    SetNativeMember(target, "Grade", message.grade);
    SetNativeMember(target, "Label", message.label);
}

/// (object) fills the object's members from the front record of queue 0, or leaves them alone
/// for an empty queue; the result tells whether a record was there. Anything but an object is
/// not filled.
template <class T>
void FillFromFront(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    T message;
    const bool held = Queue<T>().GetNextEnqueuedMessage(message, 0);
    if (held && target != nullptr)
    {
        Fill(*target, message);
    }
    frame.ReturnBool(held);
}

/// Removes the front record of queue 0 and, when records remain, announces the next one.
template <class T, int N = 1>
void PopAndStartNext()
{
    Queue<T, N>().SkipEnqueuedMessage(0, true);
}

/// The dialog kind: a client of an online game leaves it to the host's skip command; the host
/// tells the other devices before skipping.
void StopDialogMessage()
{
    if (GetOnline()->m_isOnlineGame)
    {
        const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        if (players == nullptr || !players->IsLocalPlayerHosting())
        {
            return;
        }
        ScriptManager::SendScriptCmd(CMsgScriptCmd::COMMAND_DIALOGUE, -1, -1);
    }
    PopAndStartNext<DialogMsg>();
}

}  // namespace

void NativeGetNextStatusMessage(const quire::fn_call& call)
{
    ReturnFrontText<StatusMsg, 4>(call);
}

void NativeGetNextOnlineStatusMessage(const quire::fn_call& call)
{
    ReturnFrontText<OnlineStatusMsg, 1>(call);
}

void NativeGetNextTutorialMessage(const quire::fn_call& call)
{
    FillFromFront<TutorialMsg>(call);
}

void NativeGetCharMenuTutorialMessage(const quire::fn_call& call)
{
    FillFromFront<CharMenuTutorialMsg>(call);
}

void NativeGetNextAchievementMessage(const quire::fn_call& call)
{
    FillFromFront<AchievementMsg>(call);
}

void NativeGetNextDialogMessage(const quire::fn_call& call)
{
    // Every member is set, from an empty record (style -1) when the queue holds none.
    const NativeFrame frame(call);
    DialogMsg message;
    const bool held = Queue<DialogMsg>().GetNextEnqueuedMessage(message, 0);
    if (quire::as_object* target = frame.Object(0))
    {
        Fill(*target, message);
    }
    frame.ReturnBool(held);
}

void NativeGetNextQuestMessage(const quire::fn_call& call)
{
    // Quest messages travel in the dialog queue; "" for both texts when it is empty.
    const NativeFrame frame(call);
    DialogMsg message;
    const bool held = Queue<DialogMsg>().GetNextEnqueuedMessage(message, 0);
    if (quire::as_object* target = frame.Object(0))
    {
        SetNativeMember(*target, "QuestTitle", message.title.c_str());
        SetNativeMember(*target, "QuestMessage", message.message.c_str());
    }
    frame.ReturnBool(held);
}

void NativeSkipAchievementMessage(const quire::fn_call&)
{
    PopAndStartNext<AchievementMsg>();
}

void NativeSkipCharMenuTutorialMessage(const quire::fn_call&)
{
    // The kind has no HUD clip: nothing is announced.
    PopAndStartNext<CharMenuTutorialMsg>();
}

void NativeStopMessage(const quire::fn_call& call)
{
    // The kinds compare exactly, letter case included; any other text changes nothing.
    struct StopKind
    {
        const char* name;
        void (*stop)();
    };
    static const StopKind kinds[] = {{"status", &PopAndStartNext<StatusMsg, 4>},
                                     {"tutorial", &PopAndStartNext<TutorialMsg>},
                                     {"dialog", &StopDialogMessage},
                                     {"quest", &PopAndStartNext<DialogMsg>},
                                     {"online", &PopAndStartNext<OnlineStatusMsg>}};
    const char* kind = NativeFrame(call).Name(0);
    for (const StopKind& entry : kinds)
    {
        if (std::strcmp(kind, entry.name) == 0)
        {
            entry.stop();
            return;
        }
    }
}
