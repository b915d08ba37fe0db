#pragma once

#include <vector>

class MenuBase;

/// The stack of menus shown over the menu movies: a pushed menu is shown, a popped one hidden.
/// The menus are not owned. Main thread.
class MultiMenuManager
{
public:
    /// Shows menu on top of the stack; null is ignored.
    void PushMenu(MenuBase* menu);
    /// Hides and removes the topmost entry named name; nothing when none. flag is the movie's.
    void PopMenu(const char* name, bool flag);
    /// Hides and removes the top menu; nothing when the stack is empty. flag is the movie's.
    void PopMenu(bool flag);
    /// Forgets every entry without hiding it.
    void Clear() { m_stack.clear(); }

    /// The top menu, or null.
    MenuBase* GetTop() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    int GetCount() const { return static_cast<int>(m_stack.size()); }

private:
    std::vector<MenuBase*> m_stack;
};
