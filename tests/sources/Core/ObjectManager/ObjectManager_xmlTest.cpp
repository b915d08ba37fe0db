#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/GameObject.h"
#include "support/ObjectWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

class ObjectManagerXmlTest : public ObjectWorld
{
protected:
    /// Loads every object element of the XML text's root into module moduleIndex at offset.
    void Load(const char* xml, const Point3D<float>& offset = {}, int moduleIndex = -1,
              const char* filter = nullptr)
    {
        TiXmlDocument document;
        document.Parse(xml);
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
             element != nullptr; element = element->NextSiblingElement())
        {
            m_results.push_back(m_manager.LoadFromXML(element, filter, offset, moduleIndex));
        }
    }
    /// Gives template templateName of className these defaults.
    void DefineTemplate(const char* className, const char* templateName,
                        const std::vector<std::pair<const char*, const char*>>& values)
    {
        ObjectBase* seed =
            m_manager.GetNewObject(className, "template seed", -1, false).GetObject();
        seed->InitProperties();
        seed->SetTemplate(templateName);
        for (const auto& [property, value] : values)
        {
            PropertyMap::s_classMap[className][templateName][property]->SetDefaultValueFromString(
                value);
        }
    }
    GameObject* Find(const char* name, int moduleIndex = -1)
    {
        return m_manager.GetObjectByName(name, moduleIndex, false);
    }
    static std::string Text(ObjectBase* object, const char* property)
    {
        return object->GetProp(property)->ToString(object);
    }

    /// What each element of the last Load gave.
    std::vector<ObjectManager::XmlLoad> m_results;
};

TEST_F(ObjectManagerXmlTest, AttributesBeatTheTemplateWhichBeatsTheClassAndModulesAreOffset)
{
    DefineTemplate("Decor", "tall", {{"scale", "2,2,2"}, {"spawn_prob", "50"}});
    Load(R"(<Level><Object gametype="Decor" name="column" template="tall" spawn_prob="70"
             position="10,0,0"/></Level>)",
         {100, 200, 0}, 3);
    GameObject* column = Find("column", 3);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(Text(column, "spawn_prob"), "70");
    EXPECT_EQ(Text(column, "scale"), "2,2,2");
    EXPECT_EQ(Text(column, "lightset"), "PlayerLight");
    EXPECT_EQ(column->GetPosition(), Point3D<float>(110, 200, 0));
    EXPECT_EQ(column->GetModuleIndex(), 3);
    EXPECT_EQ(column->GetTemplateName(), "tall");
}

TEST_F(ObjectManagerXmlTest, ALaterElementOfTheSameNameConfiguresTheFirstObjectAgain)
{
    Load(R"(<Level>
        <Object gametype="Decor" name="torch" spawn_prob="10" position="1,0,0"/>
        <Object gametype="Door" name="torch" position="5,0,0"/>
        <Object gametype="Decor" name="torch" position="7,0,0" roomname="hall" x="ignored"/>
      </Level>)",
         {0, 0, 0}, 0);
    Load(R"(<Level><Object gametype="Decor" name="torch" position="2,0,0"/></Level>)", {100, 0, 0},
         1);
    EXPECT_EQ(m_manager.GetObjectCount(), 2) << "one per module";
    GameObject* torch = Find("torch", 0);
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->GetGameType(), "Decor");
    EXPECT_EQ(torch->GetName(), "torch");
    EXPECT_EQ(Text(torch, "spawn_prob"), "100");
    EXPECT_EQ(torch->GetPosition(), Point3D<float>(7, 0, 0));
    EXPECT_EQ(Text(torch, "roomname"), "hall");
    EXPECT_EQ(Find("torch", 1)->GetPosition(), Point3D<float>(102, 0, 0));
}

TEST_F(ObjectManagerXmlTest, PlayerLightElementsOfAllModulesShareOneObject)
{
    Load(R"(<Module><Light gametype="LightPoint" name="_prim_PlayerLight" position="1,1,1"/>
         </Module>)",
         {0, 0, 0}, 1);
    Load(R"(<Module><Light gametype="LightPoint" name="_prim_PlayerLight" position="2,2,2"/>
         </Module>)",
         {0, 0, 0}, 2);
    EXPECT_EQ(m_manager.GetObjectCount(), 1);
    GameObject* light = Find("_prim_PlayerLight_S");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetModuleIndex(), -1);
    EXPECT_EQ(light->GetType(), ObjectBase::GO_LIGHT);
    EXPECT_EQ(light->GetPosition(), Point3D<float>(2, 2, 2));
}

TEST_F(ObjectManagerXmlTest, IncompleteUnknownAndFilteredElementsAreSkipped)
{
    Load(R"(<Level>
        <Object name="no type"/>
        <Object gametype="Decor"/>
        <Object gametype="" name="empty type"/>
        <Object gametype="Decor" name=""/>
        <Object gametype="Spaceship" name="unknown"/>
        <Object gametype="Door" name="filtered"/>
        <Object gametype="Decor" name="kept"/>
      </Level>)",
         {}, -1, "Decor");
    using R = ObjectManager::XmlLoad;
    EXPECT_EQ(m_results, (std::vector<R>{R::NO_GAMETYPE, R::NO_NAME, R::NO_GAMETYPE, R::NO_NAME,
                                         R::FILTERED, R::FILTERED, R::LOADED}));
    Load(R"(<Level><Object gametype="Spaceship" name="unknown"/></Level>)");
    EXPECT_EQ(m_results.back(), R::UNKNOWN_TYPE);
    EXPECT_EQ(m_manager.GetObjectCount(), 1);
    EXPECT_NE(Find("kept"), nullptr);
}

TEST_F(ObjectManagerXmlTest, LevelSettingsInitialiseAtOnceOtherObjectsAtTheStagedPass)
{
    Load(R"(<Level>
        <Object gametype="LevelConfig" name="settings"/>
        <Object gametype="Door" name="gate" rotation="0,0,180"/>
      </Level>)");
    ObjectBase* settings = m_manager.GetObjectByName("settings", -1, false).GetObject();
    EXPECT_EQ(m_level.m_levelConfig, settings);
    GameObject* gate = Find("gate");
    EXPECT_FLOAT_EQ(gate->GetRotation().z, 180.0f);
    InitLevel();
    EXPECT_NEAR(gate->GetRotation().z, 3.1415927f, 1e-6f);
}

}  // namespace
