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
    if (!m_loadingDocument || m_loadingPath != path)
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
            return true;
        }
        m_loadingDocument->Parse(text.c_str());
        const TiXmlElement* top = m_loadingDocument->RootElement();
        if (m_loadingDocument->Error() || top == nullptr || std::strcmp(top->Value(), root) != 0)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "Level: %s is not a level file with the root element %s",
                                      path, root);
            m_loadingDocument.reset();
            return true;
        }
        m_nextElement = top->FirstChildElement();
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    while (m_nextElement != nullptr)
    {
        const TiXmlElement* element = m_nextElement;
        m_nextElement = element->NextSiblingElement();
        const char* gameType = element->Attribute("gametype");
        if (gameType != nullptr && std::strcmp(gameType, "Player") == 0)
        {
            continue;
        }
        if (manager != nullptr)
        {
            manager->LoadFromXML(element, nullptr, m_placementOffset, m_objectModuleId);
        }
        if (m_nextElement != nullptr)
        {
            return false;
        }
    }
    m_loadingDocument.reset();
    m_loadingPath.clear();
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
