#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Assert.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

// Level files describe their objects one element each; the level's loader hands them here one
// per call. A property's final value is the element's attribute, else the template's value,
// else the class default.

namespace
{

/// Every "_prim_PlayerLight" element, whatever its module, configures one object of this name.
constexpr const char* PLAYER_LIGHT_NAME = "_prim_PlayerLight";
constexpr const char* PLAYER_LIGHT_SHARED_NAME = "_prim_PlayerLight_S";

}  // namespace

ObjectManager::XmlLoad ObjectManager::LoadFromXML(const TiXmlElement* element,
                                                  const char* gameTypeFilter,
                                                  const Point3D<float>& offset, int moduleIndex)
{
    if (element == nullptr)
    {
        ReportAssertFailure("element", __FILE__, __LINE__);
        return XmlLoad::NO_GAMETYPE;
    }
    const char* gameType = element->Attribute("gametype");
    const char* name = element->Attribute("name");
    if (gameType == nullptr || gameType[0] == '\0')
    {
        return XmlLoad::NO_GAMETYPE;
    }
    if (name == nullptr || name[0] == '\0')
    {
        return XmlLoad::NO_NAME;
    }
    if (gameTypeFilter != nullptr && std::strcmp(gameTypeFilter, gameType) != 0)
    {
        return XmlLoad::FILTERED;
    }
    if (std::strcmp(name, PLAYER_LIGHT_NAME) == 0)
    {
        name = PLAYER_LIGHT_SHARED_NAME;
        moduleIndex = -1;
    }
    ObjectBase* object = GetNewObject(gameType, name, moduleIndex, true).GetObject(false);
    if (object == nullptr)
    {
        return XmlLoad::UNKNOWN_TYPE;
    }
    // The element's "name" and "gametype" attributes pass through the properties too; the object
    // keeps the name and type it was registered with.
    const std::string registeredName = object->GetName();
    const std::string registeredType = object->GetGameType();
    object->InitProperties();
    if (const char* templateName = element->Attribute("template"))
    {
        object->SetTemplate(templateName);
    }
    object->LoadDefaultProperties();
    object->LoadOverridesFromXML(element);
    object->OnRegistered(object->GetId(), m_generation, registeredName.c_str(),
                         registeredType.c_str(), object->GetModuleIndex());
    if (object->GetType() == ObjectBase::GO_LEVEL_CONFIG)
    {
        object->InitPost();
    }
    if (object->IsGameObject())
    {
        auto* gameObject = static_cast<GameObject*>(object);
        gameObject->SetPosition(gameObject->GetPosition() + offset, true);
    }
    return XmlLoad::LOADED;
}
