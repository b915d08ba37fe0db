#include "Game/ObjectsSub/Anchors/AnchorBase.h"

#include "Game/Objects/GameObject.h"
#include "Utils/Assert.h"

AnchorBase::AnchorBase(GameObject* owner, int type) : m_type(type), m_owner(owner)
{
    if (owner == nullptr)
    {
        ReportAssertFailure("go", __FILE__, __LINE__);
        return;
    }
    m_position = owner->GetPosition();
}

void AnchorBase::Reset()
{
    if (m_owner != nullptr)
    {
        m_position = m_owner->GetPosition();
    }
}

void AnchorBase::Update()
{
    AnchorBase::Reset();
}
