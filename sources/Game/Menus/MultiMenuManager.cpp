#include "Game/Menus/MultiMenuManager.h"

#include "Game/Menus/MenuBase.h"

#include "folio/Folio.h"
#include "quire/sprite_instance.h"

namespace
{

/// The input behaviour flags the stack honours.
bool Has(const Folio* movie, int flag)
{
    return (movie->GetInputBehavior() & flag) != 0;
}

/// The clip's enabled flag under flag 0x08, for movie clips.
void EnableCovered(Folio* movie, quire::character* clip, bool enabled)
{
    if (!Has(movie, Vellum::INPUT_DISABLE_COVERED))
    {
        return;
    }
    if (auto* movieClip = quire::cast_to<quire::sprite_instance>(clip))
    {
        movieClip->set_enabled(enabled);
    }
}

bool InSlot(int slot)
{
    return slot >= 0 && slot < MultiMenuManager::MOVIE_COUNT;
}

}  // namespace

MultiMenuManager::MultiMenuManager() = default;

MultiMenuManager::~MultiMenuManager()
{
    m_order.clear();
    for (int slot = 0; slot < MOVIE_COUNT; ++slot)
    {
        m_movies[slot].reset();
        m_cameras[slot].reset();
    }
}

Folio* MultiMenuManager::LoadSWFFile(const char* path, int slot)
{
    if (!InSlot(slot))
    {
        return nullptr;
    }
    if (m_movies[slot] != nullptr)
    {
        return m_movies[slot].get();
    }
    auto movie = std::make_unique<Folio>();
    if (!movie->Load(path, nullptr))
    {
        return nullptr;
    }
    movie->SetTextBufferingEnabled(true);
    m_cameras[slot] = std::make_unique<MenuFlash2DCamera>(movie.get());
    m_movies[slot] = std::move(movie);
    return m_movies[slot].get();
}

void MultiMenuManager::UnloadSWFFile(int slot)
{
    if (!InSlot(slot) || m_movies[slot] == nullptr)
    {
        return;
    }
    Folio* movie = m_movies[slot].get();
    for (std::size_t i = m_order.size(); i-- > 0;)
    {
        if (m_order[i].movie == movie)
        {
            m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    movie->Unload();
    m_movies[slot].reset();
    m_cameras[slot].reset();
}

Folio* MultiMenuManager::GetMovie(int slot) const
{
    return InSlot(slot) ? m_movies[slot].get() : nullptr;
}

MenuFlash2DCamera* MultiMenuManager::GetCamera(int slot) const
{
    return InSlot(slot) ? m_cameras[slot].get() : nullptr;
}

bool MultiMenuManager::IsStateInStack(const MenuBase* menu) const
{
    for (const Entry& entry : m_order)
    {
        if (entry.menu == menu && (entry.movie == nullptr || entry.movie->IsStateInStack(menu)))
        {
            return true;
        }
    }
    return false;
}

bool MultiMenuManager::TopHasState() const
{
    return !m_order.empty() &&
           (m_order.back().movie == nullptr || m_order.back().movie->GetStackCount() > 0);
}

void MultiMenuManager::PushMenu(MenuBase* menu)
{
    if (menu == nullptr || IsStateInStack(menu))
    {
        return;
    }
    Folio* movie = menu->GetMovie();
    quire::character* clip = menu->GetCharacter();
    if (movie != nullptr && (movie->GetState(menu->GetName().c_str()) != menu || clip == nullptr))
    {
        return;
    }
    if (TopHasState() && m_order.back().movie != nullptr)
    {
        Folio* below = m_order.back().movie;
        auto* covered = static_cast<MenuBase*>(below->GetCurrentState());
        covered->LostFocus();
        covered->InvokeASCallback("OnHide");
        if (!Has(below, Vellum::INPUT_NO_ANIMATIONS))
        {
            if (below->PlayAnim(covered->GetCharacter(), "focus_out"))
            {
                covered->SetStatus(Folio::State::STATUS_COVERED);
            }
            else if (below->PlayAnim(covered->GetCharacter(), "hide"))
            {
                covered->SetStatus(Folio::State::STATUS_HIDING);
            }
        }
        covered->SetLastFocus(below->GetController(0).focus.get());
        EnableCovered(below, covered->GetCharacter(), false);
    }
    m_order.push_back({movie, menu});
    if (movie != nullptr)
    {
        movie->AppendToStack(menu);
        clip->set_visible(true);
        EnableCovered(movie, clip, true);
        movie->SetContext(clip);
        menu->InvokeASCallback("OnShow");
        if (!Has(movie, Vellum::INPUT_NO_ANIMATIONS))
        {
            (void)movie->PlayAnim(clip, "show");
        }
        if (Has(movie, Vellum::INPUT_STICKY_FOCUS))
        {
            movie->SetFocusDefault();
        }
    }
    menu->Show();
    menu->GotFocus();
    menu->SetStatus(Folio::State::STATUS_SHOWN);
}

int MultiMenuManager::HideEntry(std::size_t index)
{
    const Entry entry = m_order[index];
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(index));
    MenuBase* menu = entry.menu;
    menu->LostFocus();
    menu->Hide();
    Folio* movie = entry.movie;
    if (movie == nullptr)
    {
        return -1;
    }
    menu->InvokeASCallback("OnHide");
    if (!Has(movie, Vellum::INPUT_NO_ANIMATIONS))
    {
        (void)movie->PlayAnim(menu->GetCharacter(), "hide");
    }
    menu->SetStatus(Folio::State::STATUS_HIDING);
    EnableCovered(movie, menu->GetCharacter(), false);
    movie->SetContext(movie->GetFlashRoot());
    return movie->RemoveFromStack(menu);
}

void MultiMenuManager::RevealTop(bool animate)
{
    if (!TopHasState() || m_order.back().movie == nullptr)
    {
        return;
    }
    Folio* movie = m_order.back().movie;
    auto* top = static_cast<MenuBase*>(movie->GetCurrentState());
    quire::character* clip = top->GetCharacter();
    if (clip != nullptr)
    {
        clip->set_visible(true);
    }
    EnableCovered(movie, clip, true);
    movie->SetContext(clip);
    if (animate && !Has(movie, Vellum::INPUT_NO_ANIMATIONS))
    {
        top->InvokeASCallback("OnShow");
        if (!movie->PlayAnim(clip, "focus_in"))
        {
            (void)movie->PlayAnim(clip, "show");
        }
    }
    if (Has(movie, Vellum::INPUT_STICKY_FOCUS))
    {
        if (quire::character* focus = top->GetLastFocus())
        {
            movie->ResetFocus(0);
            movie->SetFocus(focus, 0);
        }
        else
        {
            top->SetLastFocus(nullptr);
        }
    }
    top->GotFocus();
    top->SetStatus(Folio::State::STATUS_SHOWN_AGAIN);
}

void MultiMenuManager::PopMenu(bool all)
{
    do
    {
        if (!TopHasState())
        {
            return;
        }
        (void)HideEntry(m_order.size() - 1);
        RevealTop(true);
    } while (all);
}

void MultiMenuManager::PopMenu(const char* name, bool popAbove)
{
    if (name == nullptr)
    {
        return;
    }
    if (popAbove)
    {
        const MenuBase* target = nullptr;
        for (const Entry& entry : m_order)
        {
            target = entry.menu->GetName() == name ? entry.menu : target;
        }
        while (target != nullptr && IsStateInStack(target) && TopHasState() &&
               m_order.back().menu != target)
        {
            (void)HideEntry(m_order.size() - 1);
            RevealTop(true);
        }
        return;
    }
    for (std::size_t i = m_order.size(); i-- > 0;)
    {
        // An entry whose movie's own stack was emptied no longer holds its menu.
        if (i >= m_order.size() || m_order[i].menu->GetName() != name ||
            (m_order[i].movie != nullptr && !m_order[i].movie->IsStateInStack(m_order[i].menu)))
        {
            continue;
        }
        const int position = HideEntry(i);
        if (TopHasState())
        {
            const Folio* top = m_order.back().movie;
            RevealTop(top == nullptr || position == top->GetStackCount());
        }
    }
}

void MultiMenuManager::ResetFonts()
{
    for (const std::unique_ptr<Folio>& movie : m_movies)
    {
        if (movie != nullptr)
        {
            Vellum::ClearFonts(nullptr);
        }
    }
}

void MultiMenuManager::ResetUpdateCursor()
{
    Vellum::Cursor away;
    away.x = -10000.0f;
    away.y = -10000.0f;
    for (const std::unique_ptr<Folio>& movie : m_movies)
    {
        for (int controller = 0; movie != nullptr && controller < Vellum::CONTROLLER_COUNT;
             ++controller)
        {
            movie->UpdateCursor(away, controller);
        }
    }
}

quire::as_object* MultiMenuManager::GetCursorState(int controller, quire::player* owner)
{
    static_assert(CURSOR_COUNT == Vellum::CONTROLLER_COUNT);
    if (controller < 0 || controller >= CURSOR_COUNT)
    {
        return nullptr;
    }
    if (m_cursorStates[0] == nullptr)
    {
        for (quire::smart_ptr<quire::as_object>& state : m_cursorStates)
        {
            state = new quire::as_object(owner);
        }
    }
    return m_cursorStates[static_cast<std::size_t>(controller)].get();
}
