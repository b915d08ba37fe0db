#pragma once

/// The owner of the menus; created last by the application's start-up.
class MenuManager
{
public:
    MenuManager() { s_instance = this; }
    virtual ~MenuManager()
    {
        if (s_instance == this)
        {
            s_instance = nullptr;
        }
    }
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    /// The single instance, or null before it is created; not owned.
    static MenuManager* GetInstance() { return s_instance; }

    /// Draws the menus' debug overlay; once a frame inside the 2D drawing.
    void DBG_Draw() {}

private:
    inline static MenuManager* s_instance = nullptr;
};
