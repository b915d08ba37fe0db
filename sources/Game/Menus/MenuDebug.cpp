// The developer menu and the statistics overlay's registration, toggle file and text field; the
// statistics themselves are written by MenuDebugHUD_stats.cpp.
#include "Game/Menus/MenuDebug.h"

#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"
#include "folio/Folio.h"

#include <cstdint>

namespace
{

void LogFile(const char* what)
{
    ferrix::os::Printer::logf(ferrix::ELL_WARNING, "%s: %s; the debug toggles stay as they were",
                              MenuDebugHUD::TOGGLE_FILE, what);
}

}  // namespace

// ---- MenuDebug ----

MenuDebug::MenuDebug() : MenuBase(NAME) {}

MenuDebug* MenuDebug::GetInstance()
{
    static MenuDebug menu;
    return SetUpOnce(menu, &MenuDebug::Init);
}

void MenuDebug::Init()
{
    RegisterWithManager();
    if (GetMovie() != nullptr)
    {
        m_text.RefreshCache("text", GetMovie(), GetCurrentMenuContext());
    }
}

// ---- MenuDebugHUD ----

MenuDebugHUD::MenuDebugHUD() : MenuBase(NAME) {}

MenuDebugHUD::~MenuDebugHUD() = default;

MenuDebugHUD* MenuDebugHUD::GetInstance()
{
    static MenuDebugHUD menu;
    return SetUpOnce(menu, &MenuDebugHUD::Init);
}

void MenuDebugHUD::Init()
{
    RegisterWithManager();
    Folio* movie = GetMovie();
    if (movie == nullptr)
    {
        return;
    }
    quire::character* context = GetCurrentMenuContext();
    m_text.RefreshCache("text", movie, context);
    m_timesLoadedText.RefreshCache("times_loaded.text", movie, context);
    m_timesLoaded.RefreshCache("times_loaded", movie, context);
    m_freshness.RefreshCache("seal_of_freshness", movie, context);
    m_freshnessFail.RefreshCache("seal_of_freshness_fail", movie, context);
    (void)LoadFromFile();
}

bool MenuDebugHUD::LoadFromFile()
{
    const auto files = FileSystemIPhone::OfApplication();
    std::unique_ptr<SaveFileStream> file =
        files != nullptr ? files->openSavefile(TOGGLE_FILE, false) : nullptr;
    if (file == nullptr)
    {
        return false;
    }
    // Read by hand rather than through StreamReader::read: a short file is an outside fault
    // that keeps the toggles, not a broken invariant.
    std::uint32_t count = 0;
    if (file->read(&count, sizeof(count)) != sizeof(count))
    {
        LogFile("short count");
        return false;
    }
    if (StreamReader::toLittleEndian(count) != TOGGLE_COUNT)
    {
        LogFile("count is not 22");
        return false;
    }
    unsigned char bytes[TOGGLE_COUNT] = {};
    if (file->read(bytes, TOGGLE_COUNT) != TOGGLE_COUNT)
    {
        LogFile("short toggle list");
        return false;
    }
    for (std::size_t i = 0; i < TOGGLE_COUNT; ++i)
    {
        m_toggles[i] = bytes[i] != 0;
    }
    return true;
}

bool MenuDebugHUD::SaveToFile() const
{
    const auto files = FileSystemIPhone::OfApplication();
    std::unique_ptr<SaveFileStream> file =
        files != nullptr ? files->openSavefile(TOGGLE_FILE, true) : nullptr;
    unsigned char bytes[TOGGLE_COUNT] = {};
    for (std::size_t i = 0; i < TOGGLE_COUNT; ++i)
    {
        bytes[i] = m_toggles[i] ? 1 : 0;
    }
    if (file == nullptr ||
        !StreamReader::write(file.get(), static_cast<std::uint32_t>(TOGGLE_COUNT)) ||
        file->write(bytes, sizeof(bytes)) != sizeof(bytes))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "%s: the debug toggles were not written",
                                  TOGGLE_FILE);
        return false;
    }
    return true;
}

void MenuDebugHUD::SetText(const char* text)
{
    Folio* movie = GetMovie();
    quire::character* field = m_text.GetChar();
    if (movie == nullptr || field == nullptr)
    {
        return;
    }
    if (text == nullptr)
    {
        field->set_visible(false);
        return;
    }
    movie->SetText(field, text, false);
    field->set_visible(true);
}
