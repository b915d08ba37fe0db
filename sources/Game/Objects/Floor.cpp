#include "Game/Objects/Floor.h"

#include "Game/Helpers/VisualObject.h"

void Floor::InitPost()
{
    GameObject::InitPost();
    SetVisible(false);
    if (m_visualObject)
    {
        m_visualObject->ApplyMeshBox();
        m_visualObject->SyncVisibility();
    }
}
