#include "Data/Text/GameText.h"

#include "Core/Application/Application.h"
#include "Data/Text/StringManager.h"
#include "Utils/Singleton.h"

std::string GameTextWithNumber(std::int32_t stringId, std::int32_t value)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* format = strings != nullptr ? strings->getString(stringId) : nullptr;
    std::string text;
    if (format != nullptr)
    {
        (void)strings->parse(text, format, static_cast<int>(value));
    }
    return text;
}
