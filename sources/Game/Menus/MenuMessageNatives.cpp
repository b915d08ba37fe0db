#include "Game/Menus/MenuMessageNatives.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuMessageManager.h"

#include "quire/as_object.h"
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

/// The text of a string id with "$player" replaced; empty without text.
std::string TutorialText(int messageId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(messageId) : nullptr;
    return text != nullptr ? ParsePlayerName(text) : std::string();
}

/// Sets one member of the record object.
void Set(quire::as_object& target, const char* name, const quire::as_value& value)
{
    (void)target.set_member(quire::qu_stringi(name), value);
}

void Fill(quire::as_object& target, const TutorialMsg& message, bool)
{
    Set(target, "TutorialMessage", TutorialText(message.messageId).c_str());
    Set(target, "TutorialDuration", message.duration);
}

void Fill(quire::as_object& target, const CharMenuTutorialMsg& message, bool)
{
    Set(target, "TutorialMessage", TutorialText(message.messageId).c_str());
    Set(target, "TutorialFrame", message.frame.c_str());
    Set(target, "TutorialMenu", message.menu.c_str());
}

void Fill(quire::as_object& target, const DialogMsg& message, bool quest)
{
    Set(target, quest ? "QuestTitle" : "DialogTitle", message.title.c_str());
    Set(target, quest ? "QuestMessage" : "DialogMessage", message.message.c_str());
    Set(target, "DialogStyle", message.style);
    const PyDataConstants* constants = Singleton<Application>::s_inst.m_constants;
    Set(target, "DialogStyleStr",
        constants != nullptr ? constants->getConstantName("DialogStyles", message.style) : "");
    Set(target, "DialogActorStr", message.actorName.c_str());
}

void Fill(quire::as_object& target, const AchievementMsg& message, bool)
{
    Set(target, "Name", message.name.c_str());
    Set(target, "Desc", message.desc.c_str());
    Set(target, "TrophyType", message.trophyType);
    Set(target, "Grade", message.grade);
    Set(target, "Label", message.label);
}

/// (object) copies the front record of queue 0 into the object's members; the result is
/// whether the queue held a record.
template <class T, bool QUEST = false>
void GetNextRecord(const quire::fn_call& call)
{
    T message;
    quire::as_object* target = call.nargs >= 1 ? call.arg(0).to_object() : nullptr;
    const bool held =
        Singleton<MenuMessageManager<T, 1>>::s_inst.GetNextEnqueuedMessage(message, 0);
    if (held && target != nullptr)
    {
        Fill(*target, message, QUEST);
    }
    if (call.result != nullptr)
    {
        call.result->set_bool(held);
    }
}

void NativeSkipAchievementMessage(const quire::fn_call&)
{
    Singleton<MenuMessageManager<AchievementMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
}

void NativeSkipCharMenuTutorialMessage(const quire::fn_call&)
{
    Singleton<MenuMessageManager<CharMenuTutorialMsg, 1>>::s_inst.SkipEnqueuedMessage(0, false);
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
    quire::register_as_native_function("NativeGetNextTutorialMessage", GetNextRecord<TutorialMsg>);
    quire::register_as_native_function("NativeGetCharMenuTutorialMessage",
                                       GetNextRecord<CharMenuTutorialMsg>);
    quire::register_as_native_function("NativeGetNextDialogMessage", GetNextRecord<DialogMsg>);
    quire::register_as_native_function("NativeGetNextQuestMessage", GetNextRecord<DialogMsg, true>);
    quire::register_as_native_function("NativeGetNextAchievementMessage",
                                       GetNextRecord<AchievementMsg>);
    quire::register_as_native_function("NativeSkipAchievementMessage",
                                       NativeSkipAchievementMessage);
    quire::register_as_native_function("NativeSkipCharMenuTutorialMessage",
                                       NativeSkipCharMenuTutorialMessage);
}
