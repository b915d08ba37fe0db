#include "Game/Objects/ColBox.h"

#include "Core/Application/Application.h"
#include "Game/ObjectsSub/Physical/PODecor.h"

#include <memory>

void ColBox::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("dimensions", m_dimensions, Point3D<float>(200, 200, 200));
}

void ColBox::InitPost()
{
    GameObject::InitPost();
    ScaleToCentredBox(m_dimensions);
    SetPhysicalObject(
        std::make_unique<POColmap>(Singleton<Application>::s_inst.m_physicalWorld, this), false);
}
