#include "Data/PropertyMap/PropertyMap.h"

#include "Utils/Assert.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{

int s_baseDeclarations = 0;

class Crate : public PropertyMap
{
public:
    explicit Crate(const char* className) { SetThisClassName(className); }

    int m_health = 0;
    std::string m_label;
    bool m_solid = false;

protected:
    void DeclareProperties() override
    {
        ++s_baseDeclarations;
        AddProperty("health", m_health, 100);
        AddProperty("label", m_label, std::string("crate"));
        AddProperty("Solid", m_solid, true);
    }
};

class BigCrate : public Crate
{
public:
    using Crate::Crate;
    Point3D<float> m_dimensions;
    PointList m_route;

protected:
    void DeclareProperties() override
    {
        Crate::DeclareProperties();
        AddProperty("health", m_health, 500);
        AddProperty("dimensions", m_dimensions, Point3D<float>(200, 200, 200));
        AddProperty("route", m_route, PointList{Point3D<float>(1, 2, 3)});
    }
};

class Lamp : public Crate
{
public:
    using Crate::Crate;
    float m_radius = 0;

protected:
    void DeclareProperties() override { AddProperty("radius", m_radius, 1.5f); }
};

class AssertLevel
{
public:
    explicit AssertLevel(int level) : m_saved(gAssertLevel) { gAssertLevel = level; }
    ~AssertLevel() { gAssertLevel = m_saved; }

private:
    int m_saved;
};

std::vector<std::string> Names(PropertyMap::PropertyTable* table)
{
    std::vector<std::string> names;
    for (const auto& entry : *table)
    {
        names.push_back(entry.first);
    }
    return names;
}

std::string Attributes(const TiXmlElement* element)
{
    std::string text = element->ValueStr() + ":";
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
    {
        text += " " + a->NameTStr() + "=" + a->ValueStr();
    }
    return text;
}

class PropertyMapTest : public testing::Test
{
protected:
    void SetUp() override { s_baseDeclarations = 0; }
    void TearDown() override { PropertyMap::DestroyPropertyMaps(); }

    // An object as the object manager makes one: class table, template, defaults, overrides.
    template <class T>
    void Place(T& object, const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        const TiXmlElement* element = document.RootElement();
        ASSERT_NE(element, nullptr);
        object.InitProperties();
        if (const char* templateName = element->Attribute("template"))
        {
            object.SetTemplate(templateName);
        }
        object.LoadDefaultProperties();
        object.LoadOverridesFromXML(element);
    }
};

TEST_F(PropertyMapTest, ClassTablesAreDeclaredOncePerClassName)
{
    Crate first("Crate");
    Crate second("Crate");
    first.InitProperties();
    second.InitProperties();
    EXPECT_EQ(s_baseDeclarations, 1);
    EXPECT_EQ(first.GetPropertyMap(), second.GetPropertyMap());
    EXPECT_EQ(Names(first.GetPropertyMap()),
              (std::vector<std::string>{"Solid", "health", "label", "template"}));

    // Same class, other class name: its own table.
    Crate other("Barrel");
    other.InitProperties();
    EXPECT_EQ(s_baseDeclarations, 2);
    EXPECT_NE(other.GetPropertyMap(), first.GetPropertyMap());
}

TEST_F(PropertyMapTest, DerivedDeclarationsReplaceAndStandAloneClassesHaveOnlyTheirOwn)
{
    BigCrate big("BigCrate");
    big.InitProperties();
    big.LoadDefaultProperties();
    EXPECT_EQ(
        Names(big.GetPropertyMap()),
        (std::vector<std::string>{"Solid", "dimensions", "health", "label", "route", "template"}));
    EXPECT_EQ(big.m_health, 500);
    EXPECT_TRUE(big.m_dimensions == Point3D<float>(200, 200, 200));

    Lamp lamp("Lamp");
    lamp.InitProperties();
    EXPECT_EQ(Names(lamp.GetPropertyMap()), (std::vector<std::string>{"radius", "template"}));
}

TEST_F(PropertyMapTest, WritesEveryPropertyInByteOrder)
{
    Crate crate("Crate");
    crate.InitProperties();
    crate.LoadDefaultProperties();
    TiXmlElement level("Level");
    crate.SavePropertiesToXML(&level, nullptr);
    crate.SetProperty("health", "7");
    crate.SavePropertiesToXML(&level, "Object");
    crate.SavePropertiesToXML(nullptr, "Object");

    const TiXmlElement* written = level.FirstChildElement();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(Attributes(written), "GameObject: Solid=1 health=100 label=crate template=");
    written = written->NextSiblingElement();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(Attributes(written), "Object: Solid=1 health=7 label=crate template=");
    EXPECT_EQ(written->NextSiblingElement(), nullptr);
}

TEST_F(PropertyMapTest, OverridesResetWhatTheElementDoesNotName)
{
    Crate crate("Crate");
    Place(crate, R"(<GameObject label="box" health="12" unknown="x"/>)");
    EXPECT_EQ(crate.m_label, "box");
    EXPECT_EQ(crate.m_health, 12);
    EXPECT_TRUE(crate.m_solid);

    crate.SetProperty("Solid", "0");
    TiXmlDocument document;
    document.Parse(R"(<GameObject label="lid"/>)");
    crate.LoadOverridesFromXML(document.RootElement());
    EXPECT_EQ(crate.m_label, "lid");
    EXPECT_EQ(crate.m_health, 100);
    EXPECT_TRUE(crate.m_solid) << "set before, not named: back to its default";
    crate.LoadOverridesFromXML(nullptr);
}

// A level file's attribute replaces the declared default even when it cannot be read: what it
// does not give is zero.
TEST_F(PropertyMapTest, UnreadableLevelTextGivesZeroNotTheDefault)
{
    BigCrate big("BigCrate");
    Place(big, R"(<GameObject health="abc" dimensions="5" Solid="true" route=""/>)");
    EXPECT_EQ(big.m_health, 0) << "default 500";
    EXPECT_TRUE(big.m_dimensions == Point3D<float>(5, 0, 0)) << "partly readable: read parts";
    EXPECT_FALSE(big.m_solid) << "default true; only the number 1 is true";
    EXPECT_EQ(big.m_route, PointList{Point3D<float>(0, 0, 0)}) << "an empty text is one point";
    big.SetProperty("health", "12abc");
    EXPECT_EQ(big.m_health, 12);

    // The same rule for a default set from text.
    Property* health = big.GetProp("health");
    ASSERT_NE(health, nullptr);
    health->SetDefaultValueFromString("lots");
    big.SetProperty("health", nullptr);
    EXPECT_EQ(big.m_health, 0);
}

TEST_F(PropertyMapTest, SetPropertyByName)
{
    Crate crate("Crate");
    crate.InitProperties();
    crate.LoadDefaultProperties();
    crate.SetProperty("health", "3");
    EXPECT_EQ(crate.m_health, 3);
    crate.SetProperty("health", nullptr);
    EXPECT_EQ(crate.m_health, 100);
    crate.SetProperty("radius", "3");
    crate.SetProperty(nullptr, "3");
    EXPECT_EQ(crate.GetProp("radius"), nullptr);
    ASSERT_NE(crate.GetProp("label"), nullptr);
    EXPECT_EQ(crate.GetProp("label")->ToString(&static_cast<PropertyMap&>(crate)), "crate");
}

TEST_F(PropertyMapTest, TemplatesAreCopiedOnceAndShared)
{
    AssertLevel level(2);  // LoadTemplate's report must not stop the program
    Crate first("Crate");
    first.InitProperties();
    first.SetTemplate("");
    EXPECT_EQ(first.GetTemplateName(), "");

    testing::internal::CaptureStderr();
    first.SetTemplate("heavy");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ASSERT(false) FAILED"),
              std::string::npos);
    PropertyMap::PropertyTable* templateTable = first.GetPropertyMap();
    EXPECT_EQ(Names(templateTable),
              (std::vector<std::string>{"Solid", "health", "label", "template"}));
    EXPECT_NE(templateTable->at("health").get(),
              PropertyMap::s_classMap["Crate"][""]["health"].get());

    Crate second("Crate");
    testing::internal::CaptureStderr();
    Place(second, R"(<GameObject template="heavy"/>)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reused, not copied again";
    EXPECT_EQ(second.GetPropertyMap(), templateTable);
    EXPECT_EQ(second.GetTemplateName(), "heavy");
    EXPECT_EQ(second.m_health, 100);

    second.LoadDefaultProperties();
    EXPECT_EQ(second.GetTemplateName(), "heavy");
}

TEST_F(PropertyMapTest, TemplateNamedOnlyInTextFindsNoProperties)
{
    Crate crate("Crate");
    crate.InitProperties();
    crate.SetProperty("template", "ghost");
    EXPECT_EQ(crate.GetTemplateName(), "ghost");
    EXPECT_TRUE(crate.GetPropertyMap()->empty());
    EXPECT_EQ(crate.GetProp("health"), nullptr);
    TiXmlElement level("Level");
    crate.SavePropertiesToXML(&level, nullptr);
    EXPECT_EQ(Attributes(level.FirstChildElement()), "GameObject:");
}

TEST_F(PropertyMapTest, MissingClassNameIsReportedAndHarmless)
{
    AssertLevel level(1);
    Crate nameless(nullptr);
    testing::internal::CaptureStderr();
    nameless.InitProperties();
    nameless.AddProperty("x", new (MEMORY_HINT_DEFAULT) SimpleTypeProperty<int>(0, "x", 1));
    EXPECT_EQ(nameless.GetPropertyMap(), nullptr);
    EXPECT_EQ(nameless.GetProp("health"), nullptr);
    nameless.SetTemplate("heavy");
    nameless.LoadDefaultProperties();
    EXPECT_EQ(nameless.GetThisClassName(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ASSERT(m_className != 0) FAILED"),
              std::string::npos);
    EXPECT_TRUE(PropertyMap::s_classMap.empty());
}

TEST_F(PropertyMapTest, DescriptorsOfEveryValueType)
{
    struct Everything : PropertyMap
    {
        std::string m_text;
        int m_int = 0;
        float m_float = 0;
        bool m_bool = false;
        Point3D<float> m_point;
        PointList m_points;
        Point2D<int> m_pair;
        ferrix::core::dimension2d<float> m_size;
        ferrix::core::vector3d<float> m_vector;

        void DeclareProperties() override
        {
            AddProperty("a_text", m_text, std::string("t"));
            AddProperty("b_int", m_int, 5242880);
            AddProperty("c_float", m_float, 200.0f);
            AddProperty("d_bool", m_bool, true);
            AddProperty("e_point", m_point, Point3D<float>(255, 255, 255));
            AddProperty("f_points", m_points, PointList{});
            AddProperty("g_pair", m_pair, Point2D<int>(1, -2));
            AddProperty("h_size", m_size, ferrix::core::dimension2d<float>(0.5f, 4));
            AddProperty("i_vector", m_vector, ferrix::core::vector3d<float>(1, 2, 3));
        }
    };
    Everything object;
    object.SetThisClassName("Everything");
    Place(object, R"(<GameObject f_points="1,2,3;4,5,6" c_float="1234567"/>)");
    TiXmlElement level("Level");
    object.SavePropertiesToXML(&level, nullptr);
    EXPECT_EQ(Attributes(level.FirstChildElement()),
              "GameObject: a_text=t b_int=5242880 c_float=1.23457e+06 d_bool=1 e_point=255,255,255 "
              "f_points=1,2,3;4,5,6 g_pair=1,-2 h_size=0.5,4 i_vector=1,2,3 template=");

    // Clones carry their own copy of the default.
    Property* list = object.GetProp("f_points");
    Property* copy = list->Clone();
    copy->SetDefaultValueFromString("7,7,7");
    list->SetToDefaultValue(&static_cast<PropertyMap&>(object));
    EXPECT_TRUE(object.m_points.empty());
    copy->SetToDefaultValue(&static_cast<PropertyMap&>(object));
    EXPECT_EQ(object.m_points, (PointList{{7, 7, 7}}));
    EXPECT_TRUE(copy->IsDefaultValue(&static_cast<PropertyMap&>(object)));
    EXPECT_FALSE(list->IsDefaultValue(&static_cast<PropertyMap&>(object)));
    delete copy;

    object.m_point = Point3D<float>(255.00005f, 255, 255);
    EXPECT_TRUE(object.GetProp("e_point")->IsDefaultValue(&static_cast<PropertyMap&>(object)));
    object.m_float = 200.0001f;
    EXPECT_FALSE(object.GetProp("c_float")->IsDefaultValue(&static_cast<PropertyMap&>(object)));
}

}  // namespace
