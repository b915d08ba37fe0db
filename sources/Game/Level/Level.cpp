// The level's file loading hands one object element to the object manager per call, so that a
// large level file spreads over frames.
#include "Game/Level/Level.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/ReadFileStream.h"
#include "Game/Objects/Character.h"
#include "Utils/IStreamBase.h"

#include "ferrix/os/Printer.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace
{

/// Loading steps after which a checkpoint may be written.
constexpr int CHECKPOINT_MIN_LOAD_STEP = 33;

}  // namespace

Level::Level() : m_fileOpener(&OpenPyDataResource) {}

bool Level::LoadFile(const char* path, const char* root)
{
    if (path == nullptr || root == nullptr)
    {
        return true;
    }
    if ((!m_loadingDocument || m_loadingPath != path) && !OpenLevelFile(path, root))
    {
        return true;
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    while (m_nextElement != nullptr)
    {
        const TiXmlElement* element = m_nextElement;
        m_nextElement = element->NextSiblingElement();
        if (LoadElement(*element, manager) && m_nextElement != nullptr)
        {
            return false;
        }
    }
    m_loadingDocument.reset();
    m_loadingPath.clear();
    return true;
}

bool Level::OpenLevelFile(const char* path, const char* root)
{
    m_loadingPath = path;
    m_loadingDocument = std::make_unique<TiXmlDocument>(path);
    m_nextElement = nullptr;
    const std::unique_ptr<IStreamBase> file =
        m_fileOpener != nullptr ? m_fileOpener(path) : nullptr;
    std::string text(file != nullptr ? file->size() : 0, '\0');
    if (file == nullptr || file->read(text.data(), file->size()) != file->size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Level: cannot read level file %s", path);
        m_loadingDocument.reset();
        return false;
    }
    m_loadingDocument->Parse(text.c_str());
    if (m_loadingDocument->Error())
    {
        // A damaged file still gives the elements read before the damage.
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s: XML error at line %d: %s; only the objects before "
                                  "it are loaded",
                                  path, m_loadingDocument->ErrorRow(),
                                  m_loadingDocument->ErrorDesc());
    }
    const TiXmlElement* top = m_loadingDocument->RootElement();
    if (top == nullptr || std::strcmp(top->Value(), root) != 0)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is not a level file with the root element %s", path,
                                  root);
        m_loadingDocument.reset();
        return false;
    }
    m_nextElement = top->FirstChildElement();
    return true;
}

bool Level::LoadElement(const TiXmlElement& element, ObjectManager* manager)
{
    const char* gameType = element.Attribute("gametype");
    if (gameType != nullptr && std::strcmp(gameType, "Player") == 0)
    {
        return false;
    }
    const char* name = element.Attribute("name");
    const char* shownName = name != nullptr ? name : "(no name)";
    // A module placed by a module's file would be loaded by no one (the module pass is under
    // way), and a file placing itself would never end: it is refused.
    if (m_objectModuleId != -1 && gameType != nullptr &&
        (std::strcmp(gameType, "Module") == 0 || std::strcmp(gameType, "Block") == 0))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s line %d: module %s inside a module file is not "
                                  "loaded",
                                  m_loadingPath.c_str(), element.Row(), shownName);
        return false;
    }
    if (manager == nullptr)
    {
        return false;
    }
    const char* reason = nullptr;
    switch (manager->LoadFromXML(&element, nullptr, m_placementOffset, m_objectModuleId))
    {
        case ObjectManager::XmlLoad::LOADED:
        case ObjectManager::XmlLoad::FILTERED:
            return true;
        case ObjectManager::XmlLoad::NO_GAMETYPE:
            reason = "no \"gametype\"";
            break;
        case ObjectManager::XmlLoad::NO_NAME:
            reason = "no \"name\"";
            break;
        case ObjectManager::XmlLoad::UNKNOWN_TYPE:
            reason = "an unknown \"gametype\"";
            break;
    }
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "Level: %s line %d: object %s is skipped: it has %s (%s)",
                              m_loadingPath.c_str(), element.Row(), shownName, reason,
                              gameType != nullptr ? gameType : "");
    return true;
}

void Level::CheckpointSave(const Point3D<float>& position, bool asRespawn)
{
    Character* local = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    if (!m_hasLevelSave || m_loadStep <= CHECKPOINT_MIN_LOAD_STEP || local == nullptr ||
        local->IsDead())
    {
        return;
    }
    local->m_checkpointPosition = position;
    local->m_respawnPosition = asRespawn ? position : local->GetPosition();
    local->SG_SaveCheckpoint();
    ++m_checkpointSaves;
}
