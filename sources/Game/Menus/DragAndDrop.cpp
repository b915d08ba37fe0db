#include "Game/Menus/DragAndDrop.h"

#include "Game/Menus/MenuManager.h"
#include "Game/Menus/QuireUtils.h"

#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/character.h"
#include "quire/display_list.h"
#include "quire/sprite_instance.h"

#include <cstring>

namespace
{

constexpr float TWIPS_PER_PIXEL = 20.0f;

/// Moves clip to depth in its parent's display list; nothing when the parent is no movie clip.
void MoveToDepth(quire::character* clip, int depth)
{
    if (auto* parent = quire::cast_to<quire::sprite_instance>(clip->get_parent()))
    {
        parent->get_display_list().change_character_depth(clip, depth);
    }
}

/// The dragged clip as the value "_root.dropped_clip" receives.
quire::as_value ClipValue(quire::character* clip)
{
    return quire::as_value(static_cast<quire::as_object*>(clip));
}

}  // namespace

// ---- Dragable ----

bool DragAndDrop::Dragable::OnEvent(Vellum::Event& event)
{
    quire::character* target = clip.get();
    if (target == nullptr || event.character != target)
    {
        return false;
    }
    quire::as_value locked;
    if (target->get_member(quire::qu_stringi("drag_locked"), &locked) && locked.to_bool())
    {
        return false;
    }
    switch (event.type)
    {
        case Vellum::EVENT_RELEASE:
            return true;
        case Vellum::EVENT_RELEASE_OUTSIDE:
            ResetPosition();
            if (MenuManager* menus = MenuManager::GetInstance())
            {
                menus->consumeEvent();
            }
            return false;
        case Vellum::EVENT_DRAG:
        {
            quire::rect bound;
            target->get_bound(&bound);
            const float width = bound.m_x_max - bound.m_x_min;
            const float height = bound.m_y_max - bound.m_y_min;
            // The event's position is local to the clip: centre the clip under it.
            const int x =
                static_cast<int>((bound.m_x_min + event.localX - width / 2.0f) / TWIPS_PER_PIXEL);
            const int y =
                static_cast<int>((bound.m_y_min + event.localY - height / 2.0f) / TWIPS_PER_PIXEL);
            if (movie != nullptr)
            {
                movie->SetPosition(target, static_cast<float>(x), static_cast<float>(y));
            }
            auto* parent = quire::cast_to<quire::sprite_instance>(target->get_parent());
            if (parent != nullptr && std::strncmp(target->get_name().c_str(), "btn_skill", 9) == 0)
            {
                if (movie != nullptr)
                {
                    (void)movie->RegisterDisplayCallback(target, FlushTextCallback,
                                                         movie->GetRoot());
                    (void)movie->RegisterDisplayCallback(parent, FlushCallback, target);
                }
                if (parent->get_highest_depth() != target->get_depth() + 1)
                {
                    MoveToDepth(target, parent->get_highest_depth());
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void DragAndDrop::Dragable::ResetPosition()
{
    if (quire::character* target = clip.get())
    {
        target->set_display_callback(nullptr, nullptr);
        if (quire::character* parent = target->get_parent())
        {
            parent->set_display_callback(nullptr, nullptr);
        }
        target->set_matrix(matrix);
        if (target->get_depth() != depth)
        {
            MoveToDepth(target, depth);
        }
    }
}

void DragAndDrop::FlushCallback(const quire::render_state&, void* clip)
{
    if (auto* sprite = quire::cast_to<quire::sprite_instance>(static_cast<quire::character*>(clip)))
    {
        sprite->get_display_list().display();
    }
}

// ---- Dropable ----

void DragAndDrop::Dropable::TestDragable(const Dragable& dragable, bool dropped)
{
    quire::character* dragged = dragable.clip.get();
    quire::character* target = clip.get();
    if (dragged == nullptr || target == nullptr)
    {
        return;
    }
    const bool was = hover;
    quire::rect draggedRect;
    quire::rect targetRect;
    (void)QuireUtils::GetAbsoluteBoundingRect(dragged, draggedRect);
    (void)QuireUtils::GetAbsoluteBoundingRect(target, targetRect);
    const float centreX = (draggedRect.m_x_min + draggedRect.m_x_max) / 2.0f;
    const float centreY = (draggedRect.m_y_min + draggedRect.m_y_max) / 2.0f;
    const bool inside = targetRect.m_x_min <= centreX && centreX <= targetRect.m_x_max &&
                        targetRect.m_y_min <= centreY && centreY <= targetRect.m_y_max;
    hover = inside;
    if (dropped)
    {
        if (movie != nullptr)
        {
            movie->SetMember("_root", "dropped_clip",
                             inside ? ClipValue(dragged) : quire::as_value(0));
        }
        SendEvent(inside ? SUCCEED : FAILED, dragable.movie, dragged);
        if (inside)
        {
            SendEvent(SUCCEED, movie, target);
        }
        return;
    }
    if (!was && inside)
    {
        SendEvent(OVER, dragable.movie, dragged);
        SendEvent(OVER, movie, target);
    }
    else if (was && !inside)
    {
        SendEvent(OUT, dragable.movie, dragged);
        SendEvent(OUT, movie, target);
    }
}

// ---- DragAndDrop ----

void DragAndDrop::AddDragable(Folio* movie, quire::character* clip, quire::character*)
{
    if (clip != nullptr)
    {
        Dragable dragable;
        dragable.movie = movie;
        dragable.clip = clip;
        dragable.depth = clip->get_depth();
        dragable.matrix = clip->get_matrix();
        m_dragables.push_back(dragable);
    }
}

void DragAndDrop::AddDropable(Folio* movie, quire::character* clip)
{
    if (clip != nullptr)
    {
        Dropable dropable;
        dropable.movie = movie;
        dropable.clip = clip;
        m_dropables.push_back(dropable);
    }
}

DragAndDrop::Dragable* DragAndDrop::GetDragable(const char* name)
{
    for (Dragable& dragable : m_dragables)
    {
        quire::character* clip = dragable.clip.get();
        if (name != nullptr && clip != nullptr && std::strcmp(clip->get_name().c_str(), name) == 0)
        {
            return &dragable;
        }
    }
    return nullptr;
}

void DragAndDrop::ResetPositions()
{
    for (Dragable& dragable : m_dragables)
    {
        dragable.ResetPosition();
    }
    m_active = -1;
    HoldFocus(nullptr);
}

void DragAndDrop::HoldFocus(Folio* movie)
{
    // A movie whose focus follows the finger also while it presses would hand the drag to
    // another dragable the finger slides across, and the clip dragged so far would stay where
    // the focus left it.
    if (m_focusHeld == movie)
    {
        return;
    }
    if (m_focusHeld != nullptr)
    {
        m_focusHeld->SetInputBehavior(m_focusHeld->GetInputBehavior() |
                                      Vellum::INPUT_ROLLOVER_FOCUS);
        m_focusHeld = nullptr;
    }
    if (movie != nullptr && (movie->GetInputBehavior() & Vellum::INPUT_ROLLOVER_FOCUS) != 0)
    {
        movie->SetInputBehavior(movie->GetInputBehavior() & ~Vellum::INPUT_ROLLOVER_FOCUS);
        m_focusHeld = movie;
    }
}

bool DragAndDrop::OnEvent(Vellum::Event& event)
{
    if (event.type != Vellum::EVENT_DRAG && event.type != Vellum::EVENT_RELEASE &&
        event.type != Vellum::EVENT_RELEASE_OUTSIDE)
    {
        return false;
    }
    int previous = m_active;
    m_active = -1;
    for (std::size_t i = 0; i < m_dragables.size(); ++i)
    {
        if (!m_dragables[i].OnEvent(event))
        {
            continue;
        }
        if (event.type == Vellum::EVENT_RELEASE)
        {
            previous = static_cast<int>(i);
            continue;
        }
        m_active = static_cast<int>(i);
        break;
    }
    HoldFocus(m_active >= 0 ? m_dragables[static_cast<std::size_t>(m_active)].movie : nullptr);
    if (previous < 0 && m_active < 0)
    {
        return false;
    }
    const bool dropped = m_active < 0;
    const Dragable& tested = m_dragables[static_cast<std::size_t>(dropped ? previous : m_active)];
    for (Dropable& dropable : m_dropables)
    {
        dropable.TestDragable(tested, dropped);
    }
    // A drop ends the drag however it came (a release, or a move the clip no longer follows,
    // such as a finger that slid off it): the clip goes back, and the targets show the drop.
    if (dropped)
    {
        m_dragables[static_cast<std::size_t>(previous)].ResetPosition();
    }
    return true;
}

void DragAndDrop::SendEvent(int kind, Folio* movie, quire::character* clip)
{
    static constexpr const char* FIRST[] = {"OnDragNDropOver", "OnDragNDropOut",
                                            "OnDragNDropSucceed", "OnDragNDropFailed"};
    if (kind < OVER || kind > FAILED)
    {
        return;
    }
    if (!QuireUtils::PlayAnim(movie, clip, FIRST[kind]) && (kind == SUCCEED || kind == FAILED))
    {
        (void)QuireUtils::PlayAnim(movie, clip, "OnDragNDropDropped");
    }
}
