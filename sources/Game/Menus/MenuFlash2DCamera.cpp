#include "Game/Menus/MenuFlash2DCamera.h"

#include "folio/Folio.h"

namespace
{

/// One easing step of an axis: a tenth of the distance and one pixel more.
int Ease(int current, int target)
{
    if (current < target)
    {
        return current + (target - current) / 10 + 1;
    }
    if (current > target)
    {
        return current - (current - target) / 10 - 1;
    }
    return current;
}

}  // namespace

void MenuFlash2DCamera::Update(int width, int height)
{
    m_x = Ease(m_x, m_targetX);
    m_y = Ease(m_y, m_targetY);
    if (m_movie == nullptr || m_movie->GetRoot() == nullptr)
    {
        return;
    }
    m_movie->SetViewport(0, 0, width, height);
    m_movie->SetBounds(m_x, m_y, width, height, static_cast<quire::scale_mode>(0));
}
