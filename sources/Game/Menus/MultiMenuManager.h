#pragma once

#include "Game/Menus/MenuFlash2DCamera.h"

#include "quire/as_object.h"
#include "quire/ref_counted.h"

#include <array>
#include <memory>
#include <vector>

class Folio;
class MenuBase;

/// One menu stack over the menu movies: a menu pushed in one movie covers the top menu of
/// whichever movie was pushed last, and a pop reveals it again. Owns the loaded movies, one per
/// file slot, and their 2D cameras. Menus that no movie holds are stacked too, their showing
/// only their visible flag. Menus are not owned. Main thread.
class MultiMenuManager
{
public:
    static constexpr int MOVIE_COUNT = 4;
    /// The controllers (fingers) whose cursors the movies read.
    static constexpr int CURSOR_COUNT = 4;

    MultiMenuManager();
    ~MultiMenuManager();
    MultiMenuManager(const MultiMenuManager&) = delete;
    MultiMenuManager& operator=(const MultiMenuManager&) = delete;

    /// Loads path into slot and returns the movie; the movie already there when the slot is
    /// taken. Null (logged by the player) when the file does not load.
    Folio* LoadSWFFile(const char* path, int slot);
    /// Drops the stack entries of slot's movie and the movie and its camera; nothing when empty.
    void UnloadSWFFile(int slot);
    /// The movie of slot (0..3), null when not loaded or out of range; owned here.
    Folio* GetMovie(int slot) const;
    MenuFlash2DCamera* GetCamera(int slot) const;

    /// Whether menu is on the stack.
    bool IsStateInStack(const MenuBase* menu) const;
    /// Shows menu on top of the whole stack, covering the current top; null is ignored.
    void PushMenu(MenuBase* menu);
    /// Removes the top menu; with all, repeats until the stack is empty.
    void PopMenu(bool all);
    /// With popAbove, removes menus from the top until name is on top (nothing when it is not
    /// stacked); else removes the menu name wherever it is.
    void PopMenu(const char* name, bool popAbove);
    /// Forgets every entry without hiding it.
    void Clear() { m_order.clear(); }
    /// Drops every stack entry of menu (it is going away or moving to a movie).
    void Forget(const MenuBase* menu)
    {
        std::erase_if(m_order, [menu](const Entry& entry) { return entry.menu == menu; });
    }
    /// Empties the text fields of every loaded movie.
    void ResetFonts();
    /// Lifts every controller of every loaded movie off the screen.
    void ResetUpdateCursor();

    /// The cursor-state object of controller (0 to 3) the movies read the cursors through: four
    /// are made for owner at the first call and kept for the run, so later calls allocate
    /// nothing. Null for another controller; not owned.
    quire::as_object* GetCursorState(int controller, quire::player* owner);
    /// Whether the cursor-state objects have been made.
    bool HasCursorStates() const { return m_cursorStates[0] != nullptr; }

    /// The top menu, or null.
    MenuBase* GetTop() const { return m_order.empty() ? nullptr : m_order.back().menu; }
    int GetCount() const { return static_cast<int>(m_order.size()); }

private:
    /// One menu of the whole stack and the movie holding it (null: a movie-less menu).
    struct Entry
    {
        Folio* movie;
        MenuBase* menu;
    };

    /// Whether the top entry still has its menu on its movie's own stack.
    bool TopHasState() const;
    /// Hides the top menu and removes it; its former position on its movie's stack, or -1.
    int HideEntry(std::size_t index);
    /// Shows the top menu again after the one above it left; animate gives its callbacks.
    void RevealTop(bool animate);

    std::vector<Entry> m_order;
    std::unique_ptr<Folio> m_movies[MOVIE_COUNT];
    std::unique_ptr<MenuFlash2DCamera> m_cameras[MOVIE_COUNT];
    std::array<quire::smart_ptr<quire::as_object>, CURSOR_COUNT> m_cursorStates;
};
