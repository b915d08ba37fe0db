#pragma once

#include "Data/Text/ITextSheetList.h"
#include "Data/Text/StringManager.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"

#include "ferrix/io/IReadFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

/// The sheet list of the text fixture: pack p's sheets live in the folder of its language code
/// ("sym" for the symbol pack). Sheets 0 to 3 and 20 have files in some packs; every other sheet
/// names a file that does not exist.
class FixtureSheetList : public ITextSheetList
{
public:
    const char* GetSheetFileName(std::uint32_t pack, std::uint32_t sheet) const override
    {
        if (pack >= StringManager::NUMBER_OF_LANGUAGES || sheet >= StringManager::NUMBER_OF_SHEETS)
        {
            return nullptr;
        }
        static constexpr const char* FOLDERS[] = {"en", "fr", "de", "it", "ja",
                                                  "ko", "zh", "es", "sym"};
        std::string& name = m_fileNames[{pack, sheet}];
        name = std::string(FOLDERS[pack]) + "/" + BaseName(sheet) + ".bin";
        return name.c_str();
    }

    const char* GetSheetName(std::uint32_t pack, std::uint32_t sheet) const override
    {
        if (pack >= StringManager::NUMBER_OF_LANGUAGES || sheet >= StringManager::NUMBER_OF_SHEETS)
        {
            return nullptr;
        }
        switch (sheet)
        {
            case 0:
                return "Menu";
            case 1:
                return "Items";
            case 2:
                return "menubar";
            case 3:
                return "Men";
            case 20:
                return "SAVE";
            default:
                return "Unused";
        }
    }

private:
    static std::string BaseName(std::uint32_t sheet)
    {
        switch (sheet)
        {
            case 0:
                return "menu";
            case 1:
                return "items";
            case 2:
                return "menubar";
            case 3:
                return "men";
            case 20:
                return "save";
            default:
                return "sheet" + std::to_string(sheet);
        }
    }

    mutable std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> m_fileNames;
};

/// A manager over the fixture sheets that the sheet writer filled at build time; counts the
/// files opened by path.
class TextSheetFixture
{
public:
    TextSheetFixture() : m_manager(&m_sheets)
    {
        m_manager.SetResourceOpener(
            [this](const char* path) -> std::unique_ptr<IStreamBase>
            {
                ++m_opened[path];
                const std::string fullPath = std::string(TEXT_FIXTURE_DIR) + "/" + path;
                return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
            });
    }

    FixtureSheetList m_sheets;
    StringManager m_manager;
    std::map<std::string, int> m_opened;
};
