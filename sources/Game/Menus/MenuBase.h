#pragma once

/// Base of every game menu.
class MenuBase
{
public:
    virtual ~MenuBase() = default;

    /// True while the menu is shown.
    bool IsVisible() const { return m_visible; }

    /// Set while the in-game menu is open.
    inline static bool s_igmOpened = false;

protected:
    bool m_visible = false;
};
