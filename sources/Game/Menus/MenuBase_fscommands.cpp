// The fscommands of the menu movies that act on menus, clips, texts, sounds, options and the
// language. Arguments come from the movies: two-part arguments and option names are checked
// against the fixed buffer sizes and refused (false) rather than cut or read past.
#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/VarArgs.h"
#include "Game/Level/Level.h"
#include "Game/Menus/DragAndDrop.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuLanguage.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "quire/as_array.h"
#include "quire/as_value.h"
#include "quire/root.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace
{

MenuBase* Receiver(void* menu)
{
    return static_cast<MenuBase*>(menu);
}

MenuManager* Menus()
{
    return MenuManager::GetInstance();
}

SavegameManager* Settings()
{
    return Singleton<Application>::s_inst.m_settings;
}

StringManager* Strings()
{
    return Singleton<Application>::s_inst.m_stringManager;
}

/// Stores value as "_root.retval" of the receiving menu's movie.
void SetRetval(void* menu, const quire::as_value& value)
{
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->SetMember("_root", "retval", value);
    }
}

/// A two-part argument "first|second", each part below ARG_BUFFER_SIZE bytes; false without
/// the separator or for a part that does not fit.
bool SplitArgs(const char* args, std::string& first, std::string& second)
{
    const char* separator = args != nullptr ? std::strchr(args, '|') : nullptr;
    if (separator == nullptr)
    {
        return false;
    }
    const std::size_t firstLength = static_cast<std::size_t>(separator - args);
    const std::size_t secondLength = std::strlen(separator + 1);
    if (firstLength >= MenuBase::ARG_BUFFER_SIZE || secondLength >= MenuBase::ARG_BUFFER_SIZE)
    {
        return false;
    }
    first.assign(args, firstLength);
    second.assign(separator + 1, secondLength);
    return true;
}

/// The option name of an option clip's instance name: the text after its 7-character prefix;
/// null when the argument is shorter.
const char* OptionName(const char* args)
{
    if (args == nullptr ||
        ::strnlen(args, MenuBase::OPTION_PREFIX_LENGTH + 1) <= MenuBase::OPTION_PREFIX_LENGTH)
    {
        return nullptr;
    }
    return args + MenuBase::OPTION_PREFIX_LENGTH;
}

/// A decimal integer taking the whole text; false otherwise.
bool ParseInt(const char* text, int& value)
{
    if (text == nullptr || *text == '\0')
    {
        return false;
    }
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

/// The clip at path in the receiving menu's movie, else in the main-menus movie.
quire::character* FindAnywhere(Folio* movie, const char* path)
{
    quire::character* clip = movie != nullptr ? movie->Find(path) : nullptr;
    if (clip == nullptr && Menus() != nullptr && Menus()->GetRoot() != nullptr)
    {
        clip = Menus()->GetRoot()->Find(path);
    }
    return clip;
}

/// The row of Arrays::Sounds named name; -1 for an empty or unknown name.
int SoundRow(const char* name)
{
    return name != nullptr && *name != '\0' ? Arrays::GetMemberIDByString<Arrays::Sounds>(name)
                                            : -1;
}

/// Language steps of IncOption and DecOption, wrapping within 0 to 7.
bool StepLanguage(int step)
{
    SavegameManager* settings = Settings();
    if (settings == nullptr)
    {
        return true;
    }
    const int count = MenuLanguage::LANGUAGE_COUNT;
    const int language = (settings->getLanguage() + step + count) % count;
    (void)MenuLanguage::Apply(language);
    const char* text = Strings() != nullptr ? Strings()->getString(StringManager::MakeStringId(
                                                  20, MenuLanguage::LANGUAGE_NAME_INDEX + language))
                                            : nullptr;
    if (Menus() != nullptr && Menus()->GetRoot() != nullptr)
    {
        const quire::as_value name(text != nullptr ? text : "");
        (void)Menus()->GetRoot()->InvokeASCallback("_root.menu_language", "currentLanguageText",
                                                   &name, 1);
    }
    return true;
}

}  // namespace

// ---- Menu stacks ----

bool MenuBase::FS_PushMenu(char const*, char const* args, void*)
{
    if (Menus() != nullptr)
    {
        Menus()->PushMenu(args);
    }
    return true;
}

bool MenuBase::FS_PopMenu(char const*, char const* args, void* menu)
{
    if (Menus() != nullptr)
    {
        Menus()->PopMenu(args == nullptr || *args == '\0' ? Receiver(menu)->GetName().c_str()
                                                          : args);
    }
    return true;
}

bool MenuBase::FS_PopAllAbove(char const*, char const* args, void* menu)
{
    Folio* movie = Receiver(menu)->GetMovie();
    if (movie == nullptr || Menus() == nullptr)
    {
        return false;
    }
    Folio::State* state = movie->GetState(args != nullptr ? args : "menu_CharacterMenu");
    MultiMenuManager& stack = Menus()->m_multiMenuManager;
    while (state != nullptr && movie->GetCurrentState() != state && movie->GetStackCount() > 0)
    {
        // Nothing more pops (the top belongs to no movie): stop rather than spin.
        const int before = stack.GetCount();
        stack.PopMenu(false);
        if (stack.GetCount() == before)
        {
            break;
        }
    }
    return state == movie->GetCurrentState();
}

bool MenuBase::FS_PopAllMenu(char const*, char const*, void*)
{
    if (Menus() != nullptr)
    {
        Menus()->m_multiMenuManager.PopMenu(true);
    }
    return true;
}

bool MenuBase::FS_SwitchMenu(char const*, char const* args, void*)
{
    if (Menus() != nullptr)
    {
        Menus()->m_multiMenuManager.PopMenu(false);
        Menus()->PushMenu(args);
    }
    return true;
}

bool MenuBase::FS_PushState(char const*, char const* args, void*)
{
    Application& app = Singleton<Application>::s_inst;
    if (app.m_stateMachine == nullptr || Menus() == nullptr)
    {
        return false;
    }
    const bool levelMenu = args != nullptr && (std::strcmp(args, "menu_CharacterMenu") == 0 ||
                                               std::strcmp(args, "menu_Ingame") == 0);
    // From the in-game menu over the level, its state shows the asked menu in its place.
    const MenuBase* shown = GSFlashMenu::s_inst.m_currentMenu;
    if (levelMenu && app.m_stateMachine->GetCurrentState() == &GSFlashMenu::s_inst &&
        shown != nullptr && shown->GetName() == "menu_Ingame")
    {
        GSFlashMenu::s_inst.m_nextMenu = Menus()->GetMenuByName(args);
        return true;
    }
    if (levelMenu && app.m_stateMachine->GetCurrentState() != GSLevel::s_gsLevel)
    {
        return false;
    }
    GSFlashMenu::s_inst.m_nextMenu = Menus()->GetMenuByName(args);
    app.m_stateMachine->PushState(&GSFlashMenu::s_inst, false);
    return true;
}

bool MenuBase::FS_SetFocus(char const*, char const* args, void* menu)
{
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->SetFocus(args, 0);
    }
    return true;
}

bool MenuBase::FS_next_menu(char const*, char const* args, void*)
{
    MenuBase* next = Menus() != nullptr ? Menus()->GetMenuByName(args) : nullptr;
    if (next == nullptr)
    {
        return false;
    }
    GSFlashMenu::s_inst.m_nextMenu = next;
    return true;
}

// ---- Clips ----

bool MenuBase::FS_GotoFrame(char const*, char const* args, void* menu)
{
    std::string path;
    std::string label;
    if (!SplitArgs(args, path, label))
    {
        return false;
    }
    quire::character* clip = FindAnywhere(Receiver(menu)->GetMovie(), path.c_str());
    if (clip == nullptr)
    {
        return false;
    }
    (void)QuireUtils::GotoFrame(clip, label.c_str());
    return true;
}

bool MenuBase::FS_SetBtnImage(char const*, char const* args, void* menu)
{
    std::string path;
    std::string label;
    Folio* movie = Receiver(menu)->GetMovie();
    if (!SplitArgs(args, path, label) || movie == nullptr)
    {
        return false;
    }
    quire::character* clip = movie->Find(path.c_str());
    return clip != nullptr && QuireUtils::GotoFrame(clip, label.c_str());
}

bool MenuBase::FS_PlayAnim(char const*, char const* args, void* menu)
{
    std::string path;
    std::string label;
    Folio* movie = Receiver(menu)->GetMovie();
    if (!SplitArgs(args, path, label) || movie == nullptr)
    {
        return false;
    }
    quire::character* clip = FindAnywhere(movie, path.c_str());
    if (clip == nullptr)
    {
        return false;
    }
    (void)movie->PlayAnim(clip, label.c_str());
    return true;
}

bool MenuBase::FS_ResetDraggablePosition(char const*, char const* args, void* menu)
{
    DragAndDrop* dragAndDrop = Receiver(menu)->GetDragAndDrop();
    DragAndDrop::Dragable* dragable =
        dragAndDrop != nullptr ? dragAndDrop->GetDragable(args) : nullptr;
    if (dragable == nullptr)
    {
        return false;
    }
    dragable->ResetPosition();
    return true;
}

// ---- Texts ----

bool MenuBase::FS_SetText(char const*, char const* args, void* menu)
{
    std::string path;
    std::string idText;
    int id = 0;
    Folio* movie = Receiver(menu)->GetMovie();
    if (!SplitArgs(args, path, idText) || movie == nullptr || Strings() == nullptr ||
        !ParseInt(idText.c_str(), id))
    {
        return false;
    }
    const char* text = Strings()->getString(id);
    if (text == nullptr)
    {
        return false;
    }
    movie->FormatHTML(path.c_str(), "%s", text);
    return true;
}

bool MenuBase::FS_SetText2(char const*, char const* args, void* menu)
{
    std::string path;
    std::string symbol;
    Folio* movie = Receiver(menu)->GetMovie();
    if (!SplitArgs(args, path, symbol) || movie == nullptr || Strings() == nullptr)
    {
        return false;
    }
    const char* text = Strings()->getStringFromSymbol(symbol.c_str());
    quire::character* field = FindAnywhere(movie, path.c_str());
    if (text == nullptr || field == nullptr)
    {
        return false;
    }
    movie->FormatHTML(field, "%s", text);
    return true;
}

bool MenuBase::FS_GetString(char const*, char const* args, void* menu)
{
    if (args == nullptr)
    {
        return false;
    }
    int id = 0;
    const char* text =
        Strings() != nullptr && ParseInt(args, id) ? Strings()->getString(id) : nullptr;
    if (text != nullptr)
    {
        SetRetval(menu, quire::as_value(text));
    }
    return true;
}

bool MenuBase::FS_GetString2(char const*, char const* args, void* menu)
{
    if (args == nullptr)
    {
        return false;
    }
    const char* text = Strings() != nullptr ? Strings()->getStringFromSymbol(args) : nullptr;
    if (text != nullptr)
    {
        SetRetval(menu, quire::as_value(text));
    }
    return true;
}

bool MenuBase::FS_GetParsedString2(char const*, char const* args, void* menu)
{
    if (args == nullptr)
    {
        return false;
    }
    Folio* movie = Receiver(menu)->GetMovie();
    const char* format = Strings() != nullptr ? Strings()->getStringFromSymbol(args) : nullptr;
    // The element texts that the argument list points to live until parseEx is done.
    std::vector<std::string> texts;
    VarArgs list;
    quire::as_value member;
    quire::character* rootMovie = movie != nullptr && movie->GetRoot() != nullptr
                                      ? movie->GetRoot()->get_root_movie()
                                      : nullptr;
    if (rootMovie != nullptr &&
        rootMovie->get_member(quire::qu_stringi("ParsedStringArgs"), &member))
    {
        if (auto* array = quire::cast_to<quire::as_array>(member.to_object()))
        {
            texts.reserve(static_cast<std::size_t>(array->size()));
            for (int i = 0; i < array->size(); ++i)
            {
                quire::as_value element;
                if (array->get_member(i, &element))
                {
                    quire::qu_string buffer;
                    texts.emplace_back(element.to_string(&buffer).c_str());
                    VarArgs::Variant variant;
                    variant.value = static_cast<float>(element.to_number());
                    variant.intValue = static_cast<std::int32_t>(variant.value);
                    variant.text = texts.back().c_str();
                    list.Add(variant);
                }
            }
        }
    }
    std::string result;
    if (format != nullptr && *format != '\0')
    {
        (void)Strings()->parseEx(result, format, list);
    }
    SetRetval(menu, quire::as_value(result.c_str()));
    return true;
}

// ---- Sounds ----

bool MenuBase::FS_PlaySoundFX(char const*, char const* args, void*)
{
    const int row = SoundRow(args);
    if (row < 0)
    {
        return false;
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        (void)sound->PlayMenu(row, false, 0, 0);
    }
    return true;
}

bool MenuBase::FS_PlayMusic(char const*, char const* args, void*)
{
    const int row = SoundRow(args);
    if (row < 0)
    {
        return false;
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->PlayMusic(row, true, false, 2000);
    }
    return true;
}

bool MenuBase::FS_StopMusic(char const*, char const*, void*)
{
    MenuBase* mainMenu = Menus() != nullptr ? Menus()->GetMenuByName("menu_MainMenu") : nullptr;
    if (mainMenu != nullptr && mainMenu->GetMovie() != nullptr &&
        mainMenu->GetCharacter() != nullptr)
    {
        Folio* movie = mainMenu->GetMovie();
        Folio::State* handler = movie->GetStateHandler(mainMenu->GetCharacter());
        if (handler != nullptr && movie->IsStateInStack(handler))
        {
            return false;
        }
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopMusic(0);
    }
    return true;
}

// ---- Options and the language ----

bool MenuBase::FS_SetOption(char const*, char const* args, void*)
{
    const char* name = OptionName(args);
    if (name == nullptr)
    {
        return false;
    }
    if (Settings() != nullptr)
    {
        Settings()->setOption(name, 0);
    }
    return true;
}

bool MenuBase::FS_GetOption(char const*, char const* args, void* menu)
{
    const char* name = OptionName(args);
    if (name == nullptr)
    {
        return false;
    }
    SetRetval(menu, quire::as_value(Settings() != nullptr ? Settings()->getOption(name) : 0));
    return true;
}

bool MenuBase::FS_ToggleOption(char const*, char const* args, void* menu)
{
    const char* name = OptionName(args);
    SavegameManager* settings = Settings();
    if (name == nullptr || settings == nullptr || std::strlen(args) >= ARG_BUFFER_SIZE)
    {
        return false;
    }
    settings->setOption(name, settings->isOptionToggled(name) ? 0 : 1);
    const bool toggled = settings->isOptionToggled(name);
    Folio* movie = Receiver(menu)->GetMovie();
    if (movie != nullptr)
    {
        (void)movie->PlayAnim(args, toggled ? "true" : "false");
    }
    SetRetval(menu, quire::as_value(toggled));
    (void)QuireUtils::PlayAnim(movie, args, "onToggleOption");
    return true;
}

bool MenuBase::FS_IncOption(char const*, char const*, void*)
{
    return StepLanguage(1);
}

bool MenuBase::FS_DecOption(char const*, char const*, void*)
{
    return StepLanguage(-1);
}

bool MenuBase::FS_SetLanguage(char const*, char const* args, void*)
{
    int language = 0;
    return ParseInt(args, language) && MenuLanguage::Apply(language);
}

bool MenuBase::FS_SaveOptions(char const*, char const*, void*)
{
    if (SavegameManager* settings = Settings())
    {
        settings->saveSettings();
        (void)MenuLanguage::Apply(settings->getLanguage());
    }
    return true;
}

bool MenuBase::FS_LoadOptions(char const*, char const*, void*)
{
    SavegameManager* settings = Settings();
    if (settings == nullptr)
    {
        return false;
    }
    settings->loadSettings(false);
    return MenuLanguage::Apply(settings->getLanguage());
}

// ---- Other commands ----

bool MenuBase::FS_StopDialog(char const*, char const*, void*)
{
    Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
    return true;
}

bool MenuBase::FS_SkipScript(char const*, char const*, void*)
{
    ScriptManager::s_inst.SkipScript(-2, false);
    return true;
}

bool MenuBase::FS_ExitGame(char const*, char const*, void*)
{
    if (ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get())
    {
        device->closeDevice();
    }
    return true;
}

bool MenuBase::FS_LaunchTwitter(char const*, char const*, void*)
{
    Singleton<Application>::s_inst.m_twitterRequested = true;
    return true;
}

bool MenuBase::FS_PauseGameplay(char const*, char const*, void*)
{
    return false;
}

bool MenuBase::FS_ResumeGameplay(char const*, char const*, void*)
{
    return false;
}

bool MenuBase::FS_EndLoading(char const*, char const*, void*)
{
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->EndLoadingScreen();
    }
    return false;
}
